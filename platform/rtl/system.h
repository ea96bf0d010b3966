// The run-time core: the unit table, exit procedures, halting, run-time errors, the program's
// standard text output and its command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

// One module of the program. Its initialisation runs once, in table order; its finalisation
// runs at program end, last initialised first. Either may be null.
struct TUnitEntry {
  const char* Name;
  void (*Initialization)();
  void (*Finalization)();
};

// Runs every unit's initialisation in table order. A unit counts as initialised only once its
// initialisation has returned, so a unit that raises is not finalised. The table must outlive
// the program (it is usually a static array).
void InitializeUnits(const TUnitEntry* table, size_t count);
// Finalises the initialised units, last first; safe to call more than once.
void FinalizeUnits();
int InitializedUnitCount();

// Exit procedures run at program end, before the units are finalised, last added first.
using TExitProc = void (*)();
void AddExitProc(TExitProc proc);
void RemoveExitProc(TExitProc proc);

int ExitCode();
void SetExitCode(int code);

// Ends the program in the orderly way: exit procedures, unit finalisation, a pending run-time
// error report, closing the standard text files, then the process exit with `code`.
[[noreturn]] void Halt(int code);
// Records run-time error `code` at `address` (with the calling frames) and halts with it; the
// report is written to standard output during the program end.
[[noreturn]] void RunError(int code, uintptr_t address, const std::vector<uintptr_t>& frames);

// The report of a run-time error: "Runtime error N at $XXXXXXXX", a line with the same
// address, one line per frame, then an empty line. Addresses are printed as eight upper-case
// hexadecimal digits.
std::string RunErrorReport(int code, uintptr_t address, const std::vector<uintptr_t>& frames);
std::string HexAddress(uintptr_t address);
// The bytes the report with `frames` calling frames needs at most.
constexpr size_t RunErrorReportCapacity(size_t frames) { return 40 + 12 * (frames + 1) + 1; }
// Writes the same report into `buffer`, which holds RunErrorReportCapacity(count) bytes, and
// answers its length. It allocates nothing and calls no library function, so the fault filter
// can compose its report inside a signal handler.
size_t FormatRunErrorReport(char* buffer, int code, uintptr_t address, const uintptr_t* frames,
                            size_t count);

// Handler for an exception that leaves the main program block. The run-time's own handler
// reports it and returns; the application object installs one that shows its error dialog.
// When the handler returns, the program ends as run-time error 217.
using TExceptProc = void (*)(std::exception_ptr error, uintptr_t address,
                             const std::vector<uintptr_t>& frames);
void SetExceptProc(TExceptProc proc);
TExceptProc GetExceptProc();
// The entry's catch-all: hands the exception to the handler, then ends as run-time error 217.
[[noreturn]] void HandleUnhandledException(std::exception_ptr error);

// Standard output and error. In a windowed program their text is collected and shown in the
// "Error" box each time it ends with an empty line, and when the files are closed.
void SetWindowedProgram(bool windowed);
void WriteStdOut(std::string_view text);
void WriteStdErr(std::string_view text);
void CloseStdFiles();

// The command line as the process received it; ParamStr(0) is the executable's path.
void SetCommandLine(int argc, char** argv);
int ParamCount();
std::string ParamStr(int index);
// The executable's file name without directory and extension ("picture-window").
std::string ExecutableTitle();

// The program's main block, which a windowed program defines; its process entry runs it.
void ProgramBlock();
// The process entry's body, shared by the platform entry points: records the command line,
// marks the program as windowed, installs the fault filter and runs `programBlock`, handing an
// exception that escapes it to the exception handler.
[[noreturn]] void RunProgram(int argc, char** argv, void (*programBlock)());
