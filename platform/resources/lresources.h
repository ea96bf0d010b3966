// The process-wide resource list: named, typed byte values that units register while they are
// initialised (form descriptions among them), and the form resource loader that reads the
// description named after a component's class into the component.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TComponent;
struct TClassInfo;

// One registered entry. Its value is byte data of any length, handled by its length only.
class TLResource {
 public:
  // An entry of one piece keeps that piece as its value: the piece is constant program data
  // that outlives every entry. An entry of several pieces owns their join.
  TLResource(std::string name, std::string valueType, std::string_view value,
             std::unique_ptr<char[]> storage)
      : Name(std::move(name)),
        ValueType(std::move(valueType)),
        Value(value),
        storage_(std::move(storage)) {}

  const std::string Name;
  // The type as registered, in upper case (ASCII letters only).
  const std::string ValueType;
  const std::string_view Value;

 private:
  std::unique_ptr<char[]> storage_;
};

class TLResourceList {
 public:
  // Registers an entry: the type is stored in upper case, the pieces are joined in order in one
  // allocation of their total length. No pieces register nothing; a name registered twice gives
  // two entries. A single piece is kept as it is and must outlive the list.
  void Add(std::string_view name, std::string_view valueType,
           std::span<const std::string_view> pieces);
  // The entry whose name equals `name` without regard to case, or null. Entries added since the
  // last lookup are first brought into name order by a stable sort.
  TLResource* Find(std::string_view name);

  size_t Count() const { return items_.size(); }

 private:
  std::vector<std::unique_ptr<TLResource>> items_;
  // Whether the entries are in name order: no entry has been added since the last sort.
  bool sorted_ = true;
};

// The one list of the process, created by the resources unit's initialisation and freed, with
// every entry, by its finalisation.
extern TLResourceList* LResources;

// The form resource loader: reads into `instance` the registered descriptions of its class and
// of its ancestors below `stopClass` (and below TComponent), ancestors first. Answers true when
// a description was found and read; no entry, or an empty one, reads nothing and raises
// nothing. A failure of the reader passes on once the reader and the stream are released.
bool InitResourceComponent(TComponent* instance, const TClassInfo* stopClass);
