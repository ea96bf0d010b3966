// The platform's units, for the program's unit table: the run-time first, the widget-set binding
// last. A program's table is these, in this order, followed by its own units (ProgramUnits).
#pragma once

#include <array>
#include <cstddef>

#include "rtl/rtl_units.h"
#include "rtl/system.h"

extern const TUnitEntry LResourcesUnit;  // resources/: the process-wide resource list
extern const TUnitEntry FormsUnit;       // controls/: Screen, Application, the exit procedure
extern const TUnitEntry DialogsUnit;     // controls/: the prompt dialog behind the error dialog
extern const TUnitEntry WidgetSetUnit;   // widgetset/binding_unit.cpp, linked with the binding

inline constexpr std::array<const TUnitEntry*, 6> kPlatformUnits = {
    &RtlCoreUnit, &RtlUtilsUnit, &LResourcesUnit, &FormsUnit, &DialogsUnit, &WidgetSetUnit};

// A program's unit table: the platform's units, then `own` in the order given. The program
// keeps the table for as long as it runs (InitializeUnits), as a static of its main block.
template <typename... Own>
std::array<TUnitEntry, kPlatformUnits.size() + sizeof...(Own)> ProgramUnits(const Own&... own) {
  std::array<TUnitEntry, kPlatformUnits.size() + sizeof...(Own)> table{};
  size_t next = 0;
  for (const TUnitEntry* unit : kPlatformUnits) table[next++] = *unit;
  ((table[next++] = own), ...);
  return table;
}
