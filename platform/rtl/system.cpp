/*
 * Keeps the run-time's process-wide state in one object and drives the program's life from it:
 * RunProgram records the command line and runs the main block, the units are initialised and
 * finalised around it, and Halt performs the orderly end in a fixed order. A run-time error is
 * composed as text and kept in the state until Halt writes it to standard output. In a windowed
 * program that output is collected and shown in the "Error" box. An exception that escapes the
 * main block goes to the installed handler, if any, and then ends as run-time error 217.
 */
#include "rtl/system.h"

#include <algorithm>

#include "rtl/exceptions.h"
#include "rtl/platform.h"

namespace {

// The run-time's own state: the unit table, the exit procedures, the exit code, the report of
// a pending run-time error (empty when there is none), and the collected standard text of a
// windowed program.
struct RunTimeState {
  const TUnitEntry* units = nullptr;
  int initialized = 0;
  std::vector<TExitProc> exitProcs;
  int exitCode = 0;
  bool ending = false;
  std::string errorReport;
  TExceptProc exceptProc = nullptr;
  bool windowed = false;
  std::string collected;
  std::vector<std::string> args;
};

// A function-local static, so the state is built on first use, whatever order other files' static
// objects are constructed in.
RunTimeState& State() {
  static RunTimeState state;
  return state;
}

// Shows the text collected so far in the "Error" box, if there is any, and starts the
// collection afresh.
void ShowCollected() {
  auto& s = State();
  if (s.collected.empty()) return;
  std::string text;
  text.swap(s.collected);
  rtl_platform::ShowErrorBox(text);
}

void Collect(std::string_view text) {
  auto& s = State();
  s.collected.append(text);
  // An empty line ends a report: show what has been collected so far.
  if (s.collected.ends_with("\n\n") || s.collected.ends_with("\n\r\n")) ShowCollected();
}

}  // namespace

void InitializeUnits(const TUnitEntry* table, size_t count) {
  auto& s = State();
  s.units = table;
  for (size_t i = 0; i < count; ++i) {
    if (table[i].Initialization) table[i].Initialization();
    // If the unit at index 2 raises, the count stays 2, so only units 0 and 1 are finalised later.
    s.initialized = static_cast<int>(i + 1);
  }
}

void FinalizeUnits() {
  auto& s = State();
  while (s.initialized > 0) {
    const TUnitEntry& unit = s.units[s.initialized - 1];
    // The count drops before the call, so a finalisation that raises or halts is not run again by
    // a later FinalizeUnits.
    --s.initialized;
    if (unit.Finalization) unit.Finalization();
  }
}

int InitializedUnitCount() { return State().initialized; }

void AddExitProc(TExitProc proc) { State().exitProcs.push_back(proc); }

void RemoveExitProc(TExitProc proc) {
  auto& procs = State().exitProcs;
  // AddExitProc accepts duplicates; this removes every copy of proc.
  procs.erase(std::remove(procs.begin(), procs.end(), proc), procs.end());
}

int ExitCode() { return State().exitCode; }
void SetExitCode(int code) { State().exitCode = code; }

void Halt(int code) {
  auto& s = State();
  s.exitCode = code;
  // Set on the first call only: a Halt from an exit procedure or a finalisation just replaces the
  // exit code and exits at once, skipping the rest of the orderly end.
  if (!s.ending) {
    s.ending = true;
    // Exit procedures may halt again; each one is taken off the list before it runs.
    while (!s.exitProcs.empty()) {
      TExitProc proc = s.exitProcs.back();
      s.exitProcs.pop_back();
      try {
        proc();
      } catch (...) {
        // The program is ending; an exception here has nowhere left to go.
      }
    }
    try {
      FinalizeUnits();
    } catch (...) {
    }
    if (!s.errorReport.empty()) {
      std::string report;
      report.swap(s.errorReport);
      WriteStdOut(report);
    }
    // In a windowed program this shows any text still collected, including the report just
    // written.
    CloseStdFiles();
  }
  rtl_platform::RemoveFaultFilter();
  rtl_platform::ExitProcess(s.exitCode);
}

namespace {

char* PutText(char* out, std::string_view text) {
  for (char c : text) *out++ = c;
  return out;
}

// The address's low 32 bits as eight upper-case hexadecimal digits.
char* PutHex8(char* out, uintptr_t address) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Shifts 28, 24, ..., 0 take the nibbles from high to low, so 0x1A2B becomes "00001A2B".
  for (int shift = 28; shift >= 0; shift -= 4) *out++ = kDigits[(address >> shift) & 0xF];
  return out;
}

char* PutDecimal(char* out, int value) {
  char digits[10];
  size_t n = 0;
  // Unsigned arithmetic keeps the most negative int correct: -2147483648 becomes 2147483648, which
  // fits the ten digits.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *out++ = '-';
  while (n > 0) *out++ = digits[--n];
  return out;
}

char* PutAddressLine(char* out, uintptr_t address) {
  out = PutHex8(PutText(out, "  $"), address);
  *out++ = '\n';
  return out;
}

}  // namespace

std::string HexAddress(uintptr_t address) {
  char digits[8];
  PutHex8(digits, address);
  // PutHex8 writes no terminating zero, so exactly the eight digit bytes are copied.
  return std::string(digits, sizeof digits);
}

size_t FormatRunErrorReport(char* buffer, int code, uintptr_t address, const uintptr_t* frames,
                            size_t count) {
  // The first line takes at most 14 + 11 + 5 + 8 + 1 = 39 bytes, for a code such as -2147483648.
  // Each address line takes 12, and the final empty line takes 1, which RunErrorReportCapacity
  // allows for.
  char* out = PutDecimal(PutText(buffer, "Runtime error "), code);
  out = PutHex8(PutText(out, " at $"), address);
  *out++ = '\n';
  out = PutAddressLine(out, address);
  for (size_t i = 0; i < count; ++i) out = PutAddressLine(out, frames[i]);
  *out++ = '\n';
  return static_cast<size_t>(out - buffer);
}

std::string RunErrorReport(int code, uintptr_t address, const std::vector<uintptr_t>& frames) {
  // Sized to the upper bound first, then cut to the length actually written.
  std::string report(RunErrorReportCapacity(frames.size()), '\0');
  report.resize(FormatRunErrorReport(report.data(), code, address, frames.data(), frames.size()));
  return report;
}

void RunError(int code, uintptr_t address, const std::vector<uintptr_t>& frames) {
  auto& s = State();
  // Stored rather than written now, so the report appears only after exit procedures and
  // finalisation have run.
  s.errorReport = RunErrorReport(code, address, frames);
  Halt(code);
}

void SetExceptProc(TExceptProc proc) { State().exceptProc = proc; }
TExceptProc GetExceptProc() { return State().exceptProc; }

void HandleUnhandledException(std::exception_ptr error) {
  uintptr_t frames[16];
  const size_t n = rtl_platform::Backtrace(frames, 16);
  // The first captured frame serves as the address and the rest as callers; with n of 0 or 1 the
  // callers are empty, and with 3 there are two.
  const uintptr_t address = n > 0 ? frames[0] : 0;
  std::vector<uintptr_t> callers(frames + (n > 1 ? 1 : n), frames + n);
  if (TExceptProc proc = State().exceptProc) {
    try {
      proc(error, address, callers);
    } catch (...) {
      // A handler that fails itself still ends the program as a run-time error.
    }
  }
  RunError(217, address, callers);
}

void SetWindowedProgram(bool windowed) { State().windowed = windowed; }

void WriteStdOut(std::string_view text) {
  if (State().windowed)
    Collect(text);
  else
    rtl_platform::WriteConsoleOutput(text);
}

void WriteStdErr(std::string_view text) {
  if (State().windowed)
    Collect(text);
  else
    rtl_platform::WriteConsoleError(text);
}

void CloseStdFiles() { ShowCollected(); }

void SetCommandLine(int argc, char** argv) {
  auto& s = State();
  s.args.clear();
  for (int i = 0; i < argc; ++i) s.args.emplace_back(argv[i] ? argv[i] : "");
  // With argc 0 a slot is still made for the path, so ParamCount answers 0, not -1.
  if (s.args.empty()) s.args.emplace_back();
  s.args[0] = rtl_platform::ExecutablePath(argc > 0 ? argv[0] : "");
}

int ParamCount() { return static_cast<int>(State().args.size()) - 1; }

std::string ParamStr(int index) {
  auto& args = State().args;
  // Any index out of range, negative included, gives an empty string.
  if (index < 0 || static_cast<size_t>(index) >= args.size()) return {};
  return args[static_cast<size_t>(index)];
}

std::string ExecutableTitle() {
  std::string path = ParamStr(0);
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos) path.erase(0, slash + 1);
  const size_t dot = path.find_last_of('.');
  // The directory goes first, so "C:\apps\picture-window.exe" becomes "picture-window". A name
  // that starts with a dot, such as ".profile", stays whole.
  if (dot != std::string::npos && dot > 0) path.erase(dot);
  return path;
}

void RunProgram(int argc, char** argv, void (*programBlock)()) {
  SetCommandLine(argc, argv);
  // The program is always marked windowed here, so its standard text goes to the "Error" box
  // rather than to a console.
  SetWindowedProgram(true);
  rtl_platform::InstallFaultFilter();
  try {
    programBlock();
  } catch (...) {
    HandleUnhandledException(std::current_exception());
  }
  // Reached only when the block returns normally, since HandleUnhandledException never returns; it
  // exits with the code SetExitCode last set.
  Halt(ExitCode());
}
