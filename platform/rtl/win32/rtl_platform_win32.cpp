// The run-time's platform hook for Windows: the "Error" box, the fault filter, the executable's
// name, the stack walk, the resource-name comparison, the diagnostic log file, the environment,
// the console handles and the process exit. None of it needs the widget set, so the "Error" box
// works before the first window exists and after the widget set has been freed.
//
// The Windows headers come through the wrapper header beside this file, the one place that
// includes them and tames their macros (the binding uses it too).
#include <cstring>
#include <string>
#include <vector>

#include "rtl/platform.h"
#include "rtl/strings.h"
#include "rtl/system.h"
#include "rtl/win32/win32_api.h"

namespace rtl_platform {

void ShowErrorBox(std::string_view text) {
  // The text may hold anything the run-time collected; a copy gives it its terminating zero.
  const std::string message(text);
  MessageBoxA(nullptr, message.c_str(), "Error", MB_OK);
}

std::string ExecutablePath(const char* argv0) {
  // A path can be longer than MAX_PATH; grow the buffer until the name fits.
  std::vector<char> buffer(MAX_PATH);
  for (int attempt = 0; attempt < 6; ++attempt) {
    const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) break;
    if (n < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 4);
  }
  return argv0 ? argv0 : "";
}

namespace {

// The address as the run-time error report shows it: on 64-bit builds relative to the load
// address of the module that holds it, so that the eight digits identify the code.
uintptr_t ReportAddress(uintptr_t address) {
  if constexpr (sizeof(void*) == 8) {
    HMODULE module = nullptr;
    if (GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCSTR>(address), &module) &&
        module) {
      return address - reinterpret_cast<uintptr_t>(module);
    }
  }
  return address;
}

// The run-time's codes for processor faults: 200 for a division by zero, 216 (general
// protection fault) for everything else.
int FaultCode(DWORD exceptionCode) {
  switch (exceptionCode) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
      return 200;
    default:
      return 216;
  }
}

bool IsProcessorFault(DWORD exceptionCode) {
  switch (exceptionCode) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_STACK_OVERFLOW:
      return true;
    default:
      return false;
  }
}

LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
bool filterInstalled = false;

// Only exceptions that nothing handled reach this filter, so faults that system code raises
// and handles itself pass by untouched. A fault is not resumed: the run-time error report is
// shown in the "Error" box and the process ends with the fault's code, without the orderly
// end, because the program's state can no longer be trusted.
LONG WINAPI OnUnhandledFault(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD* record = pointers ? pointers->ExceptionRecord : nullptr;
  if (!record || !IsProcessorFault(record->ExceptionCode)) {
    return previousFilter ? previousFilter(pointers) : EXCEPTION_CONTINUE_SEARCH;
  }
  const int code = FaultCode(record->ExceptionCode);
  const uintptr_t address = ReportAddress(reinterpret_cast<uintptr_t>(record->ExceptionAddress));
  uintptr_t frames[16];
  const size_t n = Backtrace(frames, 16);
  ShowErrorBox(RunErrorReport(code, address, std::vector<uintptr_t>(frames, frames + n)));
  ::ExitProcess(static_cast<UINT>(code));
}

}  // namespace

void InstallFaultFilter() {
  if (filterInstalled) return;
  // No system box of its own for a fault: the run-time's report is the only one shown.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  previousFilter = SetUnhandledExceptionFilter(OnUnhandledFault);
  filterInstalled = true;
}

void RemoveFaultFilter() {
  if (!filterInstalled) return;
  SetUnhandledExceptionFilter(previousFilter);
  previousFilter = nullptr;
  filterInstalled = false;
}

size_t Backtrace(uintptr_t* frames, size_t max) {
  if (max == 0) return 0;
  void* raw[62];
  const DWORD want = static_cast<DWORD>(max < 62 ? max : 62);
  // Skip this function's own frame.
  const USHORT got = CaptureStackBackTrace(1, want, raw, nullptr);
  for (USHORT i = 0; i < got; ++i) frames[i] = ReportAddress(reinterpret_cast<uintptr_t>(raw[i]));
  return got;
}

int CompareResourceNames(std::string_view a, std::string_view b) {
  // CompareStringA takes int lengths; names are short, but a longer one must not wrap round.
  constexpr size_t kMaxLength = 0x7FFFFFFF;
  if (a.size() <= kMaxLength && b.size() <= kMaxLength) {
    const int result =
        CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                       b.data(), static_cast<int>(b.size()));
    if (result != 0) return result - CSTR_EQUAL;
  }
  // The locale comparison failed: fall back to ASCII case folding.
  return CompareText(a, b);
}

namespace {

// The directory part of a path, with the root's separator kept ("C:\" stays "C:\"; a bare
// name is in the current directory).
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) {
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2) + "\\";
    return ".";
  }
  if (slash == 0) return path.substr(0, 1);
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);
  return path.substr(0, slash);
}

// A device name (CON, NUL, AUX, PRN, COMn, LPTn, with any extension) or a path in the device
// namespace opens a device, not a file; a serial port may even block. Such names are refused
// before anything is opened.
bool NamesDevice(const std::string& path) {
  if (path.rfind("\\\\.\\", 0) == 0 || path.rfind("//./", 0) == 0) return true;
  const size_t slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  while (!name.empty() && (name.back() == ' ')) name.pop_back();
  name = UpperCase(name);
  if (name == "CON" || name == "NUL" || name == "AUX" || name == "PRN" || name == "CONIN$" ||
      name == "CONOUT$") {
    return true;
  }
  return name.size() == 4 && (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0) &&
         name[3] >= '0' && name[3] <= '9';
}

}  // namespace

intptr_t OpenLogFile(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos || NamesDevice(path)) return -1;
  const DWORD attributes = GetFileAttributesA(DirectoryOf(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return -1;
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  // Only a regular file on disk: a pipe or a device named here must not hold up the program.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return -1;
  }
  return reinterpret_cast<intptr_t>(file);
}

namespace {

void WriteHandle(HANDLE handle, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const DWORD chunk = left > 0x10000000u ? 0x10000000u : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(handle, p, chunk, &written, nullptr) || written == 0) return;
    p += written;
    left -= written;
  }
}

}  // namespace

void WriteLogFile(intptr_t file, std::string_view data) {
  WriteHandle(reinterpret_cast<HANDLE>(file), data);
}

void CloseLogFile(intptr_t file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

bool GetEnvironment(const std::string& name, std::string& value) {
  // The first call, with no buffer, answers the size needed. The value may change between
  // calls; try again while it grows.
  std::vector<char> buffer;
  for (int attempt = 0; attempt < 5; ++attempt) {
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableA(name.c_str(), buffer.empty() ? nullptr : buffer.data(),
                                            static_cast<DWORD>(buffer.size()));
    if (n == 0) {
      // Zero is both "not set" and "set to the empty text"; the last error tells them apart.
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
      value.clear();
      return true;
    }
    if (n < buffer.size()) {
      value.assign(buffer.data(), n);
      return true;
    }
    buffer.resize(n);
  }
  return false;
}

namespace {

void WriteStdHandle(DWORD which, std::string_view text) {
  HANDLE handle = GetStdHandle(which);
  // A windowed program started from the desktop has no standard handles at all.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  WriteHandle(handle, text);
}

}  // namespace

void WriteConsoleError(std::string_view text) { WriteStdHandle(STD_ERROR_HANDLE, text); }
void WriteConsoleOutput(std::string_view text) { WriteStdHandle(STD_OUTPUT_HANDLE, text); }

void ExitProcess(int code) { ::ExitProcess(static_cast<UINT>(code)); }

}  // namespace rtl_platform
