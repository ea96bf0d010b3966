// The main program block of picture-window.
#include "controls/application.h"
#include "unit1.h"
#include "units.h"

void ProgramBlock() {
  // The platform's units first, Unit1 last.
  static const auto kUnits = ProgramUnits(Unit1Unit);
  InitializeUnits(kUnits.data(), kUnits.size());
  Application->Initialize();
  Application->CreateForm(TForm1::ClassInfo, Form1);
  Application->Run();
  Halt(ExitCode());
}
