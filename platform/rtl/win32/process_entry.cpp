// The process entry of the windowed program on Windows. The program is linked for the GUI
// subsystem, so Windows starts it at WinMain with no console; the run-time takes the command
// line that the C run-time has already split.
#include <float.h>
#include <stdlib.h>

#include "rtl/system.h"
#include "rtl/win32/win32_api.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Start from the floating-point unit's default state, whatever the loader left behind.
  _fpreset();
  RunProgram(__argc, __argv, ProgramBlock);
}
