/*
 * Keeps one process-wide log handle, -1 while closed, which InitDebugLog opens from the name
 * found, DebugLn appends to and CloseDebugLog releases; DbgQuote stands apart from it.
 */
#include "rtl/debug_log.h"

#include <cstdio>

#include "rtl/platform.h"
#include "rtl/system.h"

namespace {

// A function-local static, so the handle reads -1 whichever unit calls first.
intptr_t& LogFile() {
  static intptr_t file = -1;
  return file;
}

// The first "--debug-log=" argument that names a file or, failing that, the environment
// variable. An empty name is no name: the search goes on past it.
bool FindLogFileName(std::string& name) {
  static constexpr std::string_view kSwitch = "--debug-log=";
  for (int i = 1; i <= ParamCount(); ++i) {
    const std::string arg = ParamStr(i);
    if (arg.size() > kSwitch.size() && arg.compare(0, kSwitch.size(), kSwitch) == 0) {
      name = arg.substr(kSwitch.size());
      return true;
    }
  }
  return rtl_platform::GetEnvironment(ExecutableTitle() + "_debuglog", name) && !name.empty();
}

}  // namespace

void InitDebugLog() {
  // Closing first makes a repeated call release the earlier handle rather than lose it; a failed
  // open answers -1, so logging stays off.
  CloseDebugLog();
  std::string name;
  if (FindLogFileName(name)) LogFile() = rtl_platform::OpenLogFile(name);
}

void CloseDebugLog() {
  if (LogFile() >= 0) rtl_platform::CloseLogFile(LogFile());
  LogFile() = -1;
}

void DebugLn(std::string_view line) {
  // With no open log each line is dropped without error.
  if (LogFile() < 0) return;
  std::string text(line);
  text.push_back('\n');
  rtl_platform::WriteLogFile(LogFile(), text);
}

std::string DbgQuote(std::string_view bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      // A tab (0x09) becomes \x09: four characters and the terminator fit the buffer of 8.
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  out.push_back('"');
  return out;
}
