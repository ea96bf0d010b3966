// The run-time's platform hook: the few things the run-time needs from the operating system.
// Each platform folder (rtl/x11, rtl/win32) defines these once; the linker picks one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rtl_platform {

// Shows `text` in a plain modal box captioned "Error" with only an OK button and no icon. It
// works before any window of the program exists and after the widget set has been freed.
void ShowErrorBox(std::string_view text);

// The full path of the running executable (argv[0] as a fallback).
std::string ExecutablePath(const char* argv0);

// Installs and removes the filter that turns processor faults into a run-time error.
void InstallFaultFilter();
void RemoveFaultFilter();

// Fills `frames` with the calling frames' code addresses, innermost first, on 64-bit Windows
// builds relative to the load address of the module that holds each; answers how many were
// written.
size_t Backtrace(uintptr_t* frames, size_t max);

// Compares two resource names without regard to case, the way the operating system's user
// locale does: negative, zero or positive.
int CompareResourceNames(std::string_view a, std::string_view b);

// Opens `path` for appending when its directory exists and it is (or can be created as) a
// regular file, never blocking; answers -1 otherwise. Write appends; Close releases.
intptr_t OpenLogFile(const std::string& path);
void WriteLogFile(intptr_t file, std::string_view data);
void CloseLogFile(intptr_t file);

// The value of environment variable `name`, or false when it is not set.
bool GetEnvironment(const std::string& name, std::string& value);

// Writes to the process's real standard error, unbuffered (for console programs and for the
// error box when there is no display).
void WriteConsoleError(std::string_view text);
void WriteConsoleOutput(std::string_view text);

[[noreturn]] void ExitProcess(int code);

}  // namespace rtl_platform
