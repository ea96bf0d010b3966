// The process entry of the windowed program on Linux.
#include "rtl/system.h"

int main(int argc, char** argv) { RunProgram(argc, argv, ProgramBlock); }
