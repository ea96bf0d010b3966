// The run-time's platform hook for Linux: POSIX files, signals and the process.
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iterator>
#include <string>

#include "rtl/platform.h"
#include "rtl/strings.h"
#include "rtl/system.h"
#include "rtl/x11/error_box.h"

namespace rtl_platform {

std::string ExecutablePath(const char* argv0) {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return std::string(buffer, static_cast<size_t>(n));
  return argv0 ? argv0 : "";
}

namespace {

// Sanitizer builds leave processor faults to the sanitizers, which report them better.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeaveFaultsToSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeaveFaultsToSanitizer = true;
#else
constexpr bool kLeaveFaultsToSanitizer = false;
#endif
#else
constexpr bool kLeaveFaultsToSanitizer = false;
#endif

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kReportFrames = 16;
// How long the report may take until its box is on the screen. A fault inside malloc or Xlib
// can leave a lock held that the box needs, and a display may never answer; the bound ends
// the process then. Once the box is up, it stays for as long as a person reads it.
constexpr unsigned kBoxStartSeconds = 10;

// The exit code of the fault being reported; 0 while there is none.
volatile sig_atomic_t faultCode = 0;

void EndWithFaultCode(int) { _exit(faultCode); }
void StopBoxStartBound() { alarm(0); }

// The address of the faulting instruction. For an access fault the signal's own address is
// the data address, so the instruction comes from the interrupted context where its register
// is known.
uintptr_t FaultInstruction(const siginfo_t* info, const void* context) {
#if defined(__x86_64__)
  if (context)
    return static_cast<uintptr_t>(
        static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
  if (context)
    return static_cast<uintptr_t>(
        static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
  if (context)
    return static_cast<uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.pc);
#else
  static_cast<void>(context);
#endif
  return reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
}

// A fault is not resumed: the run-time error report is shown and the process ends with the
// run-time's code for the fault (216 general protection, 200 division by zero). The report is
// composed without allocating, into a buffer on the stack, and goes to standard error with
// write(); only the box that follows uses the heap and Xlib, under a time bound. A fault
// inside the report itself ends the process at once with the first fault's code.
void OnFault(int signal, siginfo_t* info, void* context) {
  if (faultCode != 0) _exit(faultCode);
  faultCode = signal == SIGFPE ? 200 : 216;
  struct sigaction bound {};
  bound.sa_handler = EndWithFaultCode;
  sigemptyset(&bound.sa_mask);
  sigaction(SIGALRM, &bound, nullptr);
  sigset_t alarmSignal;
  sigemptyset(&alarmSignal);
  sigaddset(&alarmSignal, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &alarmSignal, nullptr);
  alarm(kBoxStartSeconds);

  const uintptr_t address = FaultInstruction(info, context);
  // The walk starts in this handler and passes the signal's frame before it reaches the
  // faulting instruction; the callers are the frames after that one. Where the instruction is
  // not among them, only this handler's own frame is left out.
  void* raw[kReportFrames + 8];
  const int got = backtrace(raw, static_cast<int>(std::size(raw)));
  int first = got > 0 ? 1 : 0;
  for (int i = 0; i < got; ++i) {
    if (reinterpret_cast<uintptr_t>(raw[i]) == address) {
      first = i + 1;
      break;
    }
  }
  uintptr_t frames[kReportFrames];
  size_t n = 0;
  for (int i = first; i < got && n < kReportFrames; ++i)
    frames[n++] = reinterpret_cast<uintptr_t>(raw[i]);
  char report[RunErrorReportCapacity(kReportFrames)];
  const std::string_view text(report, FormatRunErrorReport(report, faultCode, address, frames, n));
  WriteConsoleError(text);
  ShowErrorBoxWindow(text, StopBoxStartBound);
  _exit(faultCode);
}

}  // namespace

void InstallFaultFilter() {
  if (kLeaveFaultsToSanitizer) return;
  // The first walk of the stack loads the unwinder, which must not happen inside a signal
  // handler; after one walk here the fault filter's walk only reads.
  void* warmUp[1];
  backtrace(warmUp, 1);
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  // Kept in place and not blocked while it runs, so that a fault inside it comes back to it.
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int s : kFaultSignals) sigaction(s, &action, nullptr);
}

void RemoveFaultFilter() {
  if (kLeaveFaultsToSanitizer) return;
  for (int s : kFaultSignals) signal(s, SIG_DFL);
}

size_t Backtrace(uintptr_t* frames, size_t max) {
  void* raw[64];
  const int got = backtrace(raw, static_cast<int>(max + 1 < 64 ? max + 1 : 64));
  size_t n = 0;
  // Skip this function's own frame.
  for (int i = 1; i < got && n < max; ++i) frames[n++] = reinterpret_cast<uintptr_t>(raw[i]);
  return n;
}

int CompareResourceNames(std::string_view a, std::string_view b) { return CompareText(a, b); }

intptr_t OpenLogFile(const std::string& path) {
  if (path.empty()) return -1;
  const size_t slash = path.find_last_of('/');
  const std::string dir =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
  // Non-blocking, so that a FIFO or a device named here cannot hold up the start.
  const int fd =
      open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

void WriteLogFile(intptr_t file, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t n = write(static_cast<int>(file), p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void CloseLogFile(intptr_t file) { close(static_cast<int>(file)); }

bool GetEnvironment(const std::string& name, std::string& value) {
  const char* v = std::getenv(name.c_str());
  if (!v) return false;
  value = v;
  return true;
}

void WriteConsoleError(std::string_view text) { WriteLogFile(2, text); }
void WriteConsoleOutput(std::string_view text) { WriteLogFile(1, text); }

void ExitProcess(int code) { std::exit(code); }

}  // namespace rtl_platform
