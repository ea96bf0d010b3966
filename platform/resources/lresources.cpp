#include "resources/lresources.h"

#include <algorithm>
#include <cstring>

#include "classes/component.h"
#include "classes/reader.h"
#include "classes/streams.h"
#include "rtl/platform.h"
#include "rtl/strings.h"
#include "units.h"

TLResourceList* LResources = nullptr;

void TLResourceList::Add(std::string_view name, std::string_view valueType,
                         std::span<const std::string_view> pieces) {
  if (pieces.empty()) return;
  std::string_view value;
  std::unique_ptr<char[]> storage;
  if (pieces.size() == 1) {
    value = pieces.front();
  } else {
    size_t total = 0;
    for (std::string_view piece : pieces) total += piece.size();
    storage = std::make_unique_for_overwrite<char[]>(total);
    size_t at = 0;
    for (std::string_view piece : pieces) {
      if (!piece.empty()) std::memcpy(storage.get() + at, piece.data(), piece.size());
      at += piece.size();
    }
    value = std::string_view(storage.get(), total);
  }
  items_.push_back(std::make_unique<TLResource>(std::string(name), UpperCase(valueType), value,
                                                std::move(storage)));
  sorted_ = false;
}

TLResource* TLResourceList::Find(std::string_view name) {
  auto less = [](const std::unique_ptr<TLResource>& a, const std::unique_ptr<TLResource>& b) {
    return rtl_platform::CompareResourceNames(a->Name, b->Name) < 0;
  };
  if (!sorted_) {
    // A stable sort keeps entries of equal names in the order they were added.
    std::stable_sort(items_.begin(), items_.end(), less);
    sorted_ = true;
  }
  size_t low = 0, high = items_.size();
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    const int cmp = rtl_platform::CompareResourceNames(items_[mid]->Name, name);
    if (cmp == 0) return items_[mid].get();
    if (cmp < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return nullptr;
}

namespace {

bool InitComponent(TComponent* instance, const TClassInfo* cls, const TClassInfo* stopClass) {
  if (!cls || cls == &TComponent::ClassInfo || cls == stopClass) return false;
  // Descriptions of ancestors are read before the class's own.
  const bool answer = InitComponent(instance, cls->Parent, stopClass);
  const TLResource* entry = LResources ? LResources->Find(cls->ClassName) : nullptr;
  if (!entry || entry->Value.empty()) return answer;
  // The reader only reads its stream, so a read-only stream over the registered value leaves
  // the value as it is whatever happens, just as a copy would, without another full copy of
  // the description. The reader goes first, then the stream, on every path.
  TCustomMemoryStream stream;
  stream.SetPointer(entry->Value.data(), entry->Value.size());
  TReader reader(stream);
  reader.ReadRootComponent(instance);
  return true;
}

void LResourcesInit() { LResources = new TLResourceList; }

void LResourcesFin() {
  delete LResources;
  LResources = nullptr;
}

}  // namespace

bool InitResourceComponent(TComponent* instance, const TClassInfo* stopClass) {
  return InitComponent(instance, instance->ClassType(), stopClass);
}

const TUnitEntry LResourcesUnit = {"LResources", LResourcesInit, LResourcesFin};
