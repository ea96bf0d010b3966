// Where the diagnostic log goes: the first "--debug-log=" argument that names a file, else the
// environment variable named after the executable.
#include "rtl/debug_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rtl/system.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct LogCase {
  const char* what;
  std::vector<std::string> args;
  const char* variable;  // its value, or null when it is not set
  const char* written;   // the file that gets the line, or "" for none
};

TEST(DebugLog, TakesTheFirstSwitchWithANameThenTheVariable) {
  const std::string prefix = std::string(PW_BINARY_DIR) + "/debug_log_test_";
  // "A" and "B" in a case stand for two files beside each other.
  auto path = [&](std::string_view s) {
    return s == "A" || s == "B" ? prefix + std::string(s) + ".log" : std::string(s);
  };
  constexpr std::string_view kSwitch = "--debug-log=";
  const LogCase cases[] = {
      {"a switch with a name", {"--debug-log=A"}, nullptr, "A"},
      {"the switch before the variable", {"--debug-log=A"}, "B", "A"},
      {"an empty switch, then the variable", {"--debug-log="}, "B", "B"},
      {"an empty switch, then one with a name", {"--debug-log=", "--debug-log=A"}, "B", "A"},
      {"the variable alone", {}, "B", "B"},
      {"an empty switch and an empty variable", {"--debug-log="}, "", ""},
      {"neither", {"--other"}, nullptr, ""},
  };
  for (const LogCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"pw_unit_tests"};
    for (const std::string& arg : c.args)
      args.push_back(arg.starts_with(kSwitch)
                         ? std::string(kSwitch) + path(std::string_view(arg).substr(kSwitch.size()))
                         : arg);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    SetCommandLine(static_cast<int>(argv.size()), argv.data());
    const std::string variable = ExecutableTitle() + "_debuglog";
    if (c.variable)
      setenv(variable.c_str(), path(c.variable).c_str(), 1);
    else
      unsetenv(variable.c_str());
    for (const char* file : {"A", "B"}) std::remove(path(file).c_str());

    InitDebugLog();
    DebugLn("line");
    CloseDebugLog();
    unsetenv(variable.c_str());

    for (const char* file : {"A", "B"})
      EXPECT_EQ(Contents(path(file)), std::string(c.written) == file ? "line\n" : "") << file;
    for (const char* file : {"A", "B"}) std::remove(path(file).c_str());
  }
  char* none[] = {nullptr};
  SetCommandLine(1, none);
}

}  // namespace
