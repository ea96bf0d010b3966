// The root classes: TObject (class type and name) and TPersistent (assignment and the stored
// properties a class defines beside its published ones).
#pragma once

#include <functional>
#include <string_view>

#include "classes/type_info.h"

class TStream;
class TReader;

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static const TClassInfo ClassInfo;
  virtual const TClassInfo* ClassType() const { return &ClassInfo; }
  const char* ClassName() const { return ClassType()->ClassName; }
  bool InheritsFrom(const TClassInfo& ancestor) const {
    return ClassType()->InheritsFrom(&ancestor);
  }
};

// What a class defines for the stream beside its published properties. The reader offers each
// stored name that no published property takes; a class's DefineProperties names the
// properties it defines, in order, with the procedures that read them.
class TFiler {
 public:
  virtual ~TFiler() = default;
  // A property whose value is read with the reader (an integer, a string, ...).
  virtual void DefineProperty(std::string_view name, const std::function<void(TReader&)>& read,
                              bool hasData) = 0;
  // A property whose value is a block of bytes, handed over as a memory stream at position 0.
  virtual void DefineBinaryProperty(std::string_view name,
                                    const std::function<void(TStream&)>& read, bool hasData) = 0;
};

class TPersistent : public TObject {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // Copies `source` into this object; raises EConvertError when the classes do not fit.
  virtual void Assign(TPersistent* source);
  virtual void DefineProperties(TFiler* filer);

 protected:
  // Asks `dest` to take this object's content; the fallback of Assign.
  virtual void AssignTo(TPersistent* dest);
};
