// The main program block of picture-window.
#include <iterator>

#include "controls/application.h"
#include "unit1.h"
#include "units.h"

void ProgramBlock() {
  // The run-time first, the widget-set binding second to last, Unit1 last.
  static const TUnitEntry kUnits[] = {RtlCoreUnit, RtlUtilsUnit,  LResourcesUnit, FormsUnit,
                                      DialogsUnit, WidgetSetUnit, Unit1Unit};
  InitializeUnits(kUnits, std::size(kUnits));
  Application->Initialize();
  Application->CreateForm(TForm1::ClassInfo, Form1);
  Application->Run();
  Halt(ExitCode());
}
