// The run-time's "Error" box, replaced in the test binary by a recorder, and the capture of a
// windowed program's standard output and error into it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "recording/test_hooks.h"
#include "rtl/platform.h"
#include "rtl/system.h"

// The test binary's "Error" box: it records the text and writes it to standard error, so that
// death tests can match it, instead of showing it on a display.
namespace rtl_platform {
void ShowErrorBox(std::string_view text) {
  if (ErrorBoxForbidden()) {
    WriteConsoleError("[unexpected Error box]\n");
    std::_Exit(97);
  }
  RecordedErrorBoxes().emplace_back(text);
  WriteConsoleError("[Error box]\n");
  WriteConsoleError(text);
}
}  // namespace rtl_platform

std::vector<std::string>& RecordedErrorBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

bool& ErrorBoxForbidden() {
  static bool forbidden = false;
  return forbidden;
}

namespace {

class WindowedOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordedErrorBoxes().clear();
    SetWindowedProgram(true);
  }
  void TearDown() override {
    CloseStdFiles();
    SetWindowedProgram(false);
    RecordedErrorBoxes().clear();
  }
};

TEST_F(WindowedOutputTest, TextIsShownWhenItEndsWithAnEmptyLine) {
  WriteStdOut("Runtime error 217 at $00401000\n");
  WriteStdErr("  $00401000\n");
  EXPECT_TRUE(RecordedErrorBoxes().empty()) << "a box before the report ended";
  WriteStdOut("\n");
  ASSERT_EQ(RecordedErrorBoxes().size(), 1u);
  EXPECT_EQ(RecordedErrorBoxes()[0], "Runtime error 217 at $00401000\n  $00401000\n\n");

  // Carriage-return line ends count as well.
  WriteStdErr("second\r\n\r\n");
  ASSERT_EQ(RecordedErrorBoxes().size(), 2u);
  EXPECT_EQ(RecordedErrorBoxes()[1], "second\r\n\r\n");
}

TEST_F(WindowedOutputTest, ClosingShowsWhatIsLeftAndNothingWhenEmpty) {
  WriteStdOut("no empty line yet\n");
  CloseStdFiles();
  ASSERT_EQ(RecordedErrorBoxes().size(), 1u);
  EXPECT_EQ(RecordedErrorBoxes()[0], "no empty line yet\n");
  CloseStdFiles();
  EXPECT_EQ(RecordedErrorBoxes().size(), 1u) << "closing again showed an empty box";
}

TEST(ConsoleOutputTest, AConsoleProgramCollectsNothing) {
  RecordedErrorBoxes().clear();
  SetWindowedProgram(false);
  WriteStdErr("console text\n\n");
  CloseStdFiles();
  EXPECT_TRUE(RecordedErrorBoxes().empty());
}

}  // namespace
