// The widget-set binding's unit. It is compiled into each binding library (not into the
// platform library), so that the binding the program links is the one it initialises.
#include "controls/application.h"
#include "units.h"
#include "widgetset/widgetset.h"

namespace {

void BindingInit() { WidgetSet = CreateWidgetSet(); }

// The application object goes before the widget set it uses.
void BindingFin() {
  FreeApplication();
  delete WidgetSet;
  WidgetSet = nullptr;
}

}  // namespace

const TUnitEntry WidgetSetUnit = {"WidgetSetBinding", BindingInit, BindingFin};
