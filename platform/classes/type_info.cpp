/*
 * Answers name lookups over the static class tables. Each lookup walks from the given class up the
 * Parent chain, checking the class's own entries before each ancestor's, compares names with
 * SameText and returns the first match. A process-wide registry, a vector of class pointers,
 * serves GetClass for classes that no field class table names.
 */
#include "classes/type_info.h"

#include <algorithm>
#include <vector>

#include "classes/persistent.h"
#include "rtl/strings.h"

// The class counts as inheriting from itself. A null ancestor never matches, because the loop ends
// before c is null.
bool TClassInfo::InheritsFrom(const TClassInfo* ancestor) const {
  for (const TClassInfo* c = this; c; c = c->Parent)
    if (c == ancestor) return true;
  return false;
}

namespace {

// The first entry named `name` in one of the class's tables (properties, fields or methods),
// searching the class's own table first and then each ancestor's.
template <typename Entry>
const Entry* FindNamed(const TClassInfo* cls, std::span<const Entry> TClassInfo::*table,
                       std::string_view name) {
  for (const TClassInfo* c = cls; c; c = c->Parent)
    for (const Entry& entry : c->*table)
      if (SameText(entry.Name, name)) return &entry;
  return nullptr;
}

}  // namespace

const TPropInfo* FindPropInfo(const TClassInfo* cls, std::string_view name) {
  return FindNamed(cls, &TClassInfo::Properties, name);
}

const TPublishedField* FindPublishedField(const TClassInfo* cls, std::string_view name) {
  // An empty name gives null without a search, unlike the property and method lookups.
  if (name.empty()) return nullptr;
  return FindNamed(cls, &TClassInfo::Fields, name);
}

const TPublishedMethod* FindPublishedMethod(const TClassInfo* cls, std::string_view name) {
  return FindNamed(cls, &TClassInfo::Methods, name);
}

std::string_view PublishedMethodName(const TClassInfo* cls, void (*code)(TObject*, TObject*)) {
  // With a null code pointer the empty view comes back at once, so an unassigned handler matches
  // no entry.
  if (!code) return {};
  for (const TClassInfo* c = cls; c; c = c->Parent)
    for (const TPublishedMethod& m : c->Methods)
      if (m.Code == code) return m.Name;
  return {};
}

const TClassInfo* FindFieldClass(const TClassInfo* cls, std::string_view name) {
  // The walk stops before reaching TPersistent, so the tables of TPersistent and its ancestors are
  // never searched.
  for (const TClassInfo* c = cls; c && c != &TPersistent::ClassInfo; c = c->Parent)
    for (const TClassInfo* entry : c->FieldClassTable)
      if (SameText(entry->ClassName, name)) return entry;
  return nullptr;
}

namespace {
std::vector<const TClassInfo*>& Registry() {
  // A function-local static, so it is built on first use whatever order other static initialisers
  // run in.
  static std::vector<const TClassInfo*> registry;
  return registry;
}
}  // namespace

void RegisterClass(const TClassInfo* cls) {
  auto& r = Registry();
  // Registering the same pointer twice keeps a single entry. The check is a linear scan.
  if (std::find(r.begin(), r.end(), cls) == r.end()) r.push_back(cls);
}

void UnregisterClass(const TClassInfo* cls) {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), cls), r.end());
}

const TClassInfo* GetClass(std::string_view name) {
  for (const TClassInfo* c : Registry())
    if (SameText(c->ClassName, name)) return c;
  return nullptr;
}
