// Published type information: one static table per class with its published properties,
// fields and methods, its field class table and its virtual constructor. Lookups compare names
// without regard to ASCII case, search the class's own table first and then each ancestor's,
// and answer the first match.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class TObject;
class TPersistent;
class TComponent;

// A method bound to the object that runs it (the notify-event form: one Sender argument).
struct TMethod {
  void (*Code)(TObject* self, TObject* sender) = nullptr;
  TObject* Data = nullptr;
  bool Assigned() const { return Code != nullptr; }
  void operator()(TObject* sender) const {
    if (Code) Code(Data, sender);
  }
  friend bool operator==(const TMethod&, const TMethod&) = default;
};
using TNotifyEvent = TMethod;

enum class TTypeKind { tkInteger, tkEnumeration, tkString, tkMethod, tkClass };

struct TEnumTypeInfo {
  const char* Name;
  std::span<const char* const> Values;  // value names, ordinal 0 first
};

// One published property. Only the accessors of its kind are set; a null setter makes the
// property read-only.
struct TPropInfo {
  const char* Name = nullptr;
  TTypeKind Kind = TTypeKind::tkInteger;
  const TEnumTypeInfo* EnumType = nullptr;
  int32_t (*GetOrd)(const TObject*) = nullptr;  // tkInteger, tkEnumeration
  void (*SetOrd)(TObject*, int32_t) = nullptr;
  std::string (*GetStr)(const TObject*) = nullptr;  // tkString
  void (*SetStr)(TObject*, const std::string&) = nullptr;
  TMethod (*GetMethod)(const TObject*) = nullptr;  // tkMethod
  void (*SetMethod)(TObject*, TMethod) = nullptr;
  TPersistent* (*GetObject)(const TObject*) = nullptr;  // tkClass
};

struct TClassInfo;

// A published field: a reference to a component that naming binds by name.
struct TPublishedField {
  const char* Name;
  const TClassInfo* FieldClass;
  void (*Set)(TObject* self, TComponent* value);
  TComponent* (*Get)(const TObject* self);
};

struct TPublishedMethod {
  const char* Name;
  void (*Code)(TObject* self, TObject* sender);
};

struct TClassInfo {
  const char* ClassName;
  const TClassInfo* Parent;
  const char* UnitName;
  std::span<const TPropInfo> Properties = {};
  std::span<const TPublishedField> Fields = {};
  std::span<const TPublishedMethod> Methods = {};
  std::span<const TClassInfo* const> FieldClassTable = {};
  // The class's constructor with an owner (the C++ constructor, which is the empty
  // construction); null for classes that cannot be created from a stream.
  TComponent* (*NewInstance)(TComponent* owner) = nullptr;

  bool InheritsFrom(const TClassInfo* ancestor) const;
};

const TPropInfo* FindPropInfo(const TClassInfo* cls, std::string_view name);
const TPublishedField* FindPublishedField(const TClassInfo* cls, std::string_view name);
const TPublishedMethod* FindPublishedMethod(const TClassInfo* cls, std::string_view name);
// The name of the published method with this code, or "" when none.
std::string_view PublishedMethodName(const TClassInfo* cls, void (*code)(TObject*, TObject*));
// A class of the field class tables of `cls` and its ancestors below TPersistent, or null.
const TClassInfo* FindFieldClass(const TClassInfo* cls, std::string_view name);

// The platform's class registry, for stored classes that no field class table names.
void RegisterClass(const TClassInfo* cls);
void UnregisterClass(const TClassInfo* cls);
const TClassInfo* GetClass(std::string_view name);
