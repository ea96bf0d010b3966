// The platform's units, for the program's unit table. A program lists them in this order,
// then its own units last:
//   RtlCoreUnit, RtlUtilsUnit, LResourcesUnit, FormsUnit, DialogsUnit, WidgetSetUnit, ...
#pragma once

#include "rtl/rtl_units.h"
#include "rtl/system.h"

extern const TUnitEntry LResourcesUnit;  // resources/: the process-wide resource list
extern const TUnitEntry FormsUnit;       // controls/: Screen, Application, the exit procedure
extern const TUnitEntry DialogsUnit;     // controls/: the prompt dialog behind the error dialog
extern const TUnitEntry WidgetSetUnit;   // widgetset/binding_unit.cpp, linked with the binding
