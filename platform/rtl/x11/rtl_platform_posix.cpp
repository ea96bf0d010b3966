// The run-time's platform hook for Linux: POSIX files, signals and the process.
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rtl/platform.h"
#include "rtl/strings.h"
#include "rtl/system.h"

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

// A fault is not resumed: the run-time error report is shown and the process ends with the
// run-time's code for the fault (216 general protection, 200 division by zero).
void OnFault(int signal, siginfo_t* info, void*) {
  const int code = signal == SIGFPE ? 200 : 216;
  const auto address = reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
  uintptr_t frames[16];
  const size_t n = Backtrace(frames, 16);
  const std::string report =
      RunErrorReport(code, address, std::vector<uintptr_t>(frames, frames + n));
  ShowErrorBox(report);
  _exit(code);
}

}  // namespace

void InstallFaultFilter() {
  if (kLeaveFaultsToSanitizer) return;
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_RESETHAND;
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

int CompareResourceNames(std::string_view a, std::string_view b) {
  return CompareText(a, b);
}

intptr_t OpenLogFile(const std::string& path) {
  if (path.empty()) return -1;
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
  // Non-blocking, so that a FIFO or a device named here cannot hold up the start.
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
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
