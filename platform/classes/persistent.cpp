/*
 * Class records for TObject and TPersistent, the second chained to the first as parent, plus
 * default assignment: Assign hands the copy to the source's AssignTo, whose fallback only fails.
 */
#include "classes/persistent.h"

#include <string>

#include "rtl/exceptions.h"

constinit const TClassInfo TObject::ClassInfo = {
    .ClassName = "TObject", .Parent = nullptr, .UnitName = "System"};

constinit const TClassInfo TPersistent::ClassInfo = {
    .ClassName = "TPersistent", .Parent = &TObject::ClassInfo, .UnitName = "Classes"};

void TPersistent::Assign(TPersistent* source) {
  if (source)
    source->AssignTo(this);
  else
    throw EConvertError(std::string("Cannot assign a nil to a ") + ClassName());
}

void TPersistent::AssignTo(TPersistent* dest) {
  // Reached when no override accepts the pair; dest is dereferenced here for its class name.
  throw EConvertError(std::string("Cannot assign a ") + ClassName() + " to a " +
                      dest->ClassName());
}

void TPersistent::DefineProperties(TFiler*) {}
