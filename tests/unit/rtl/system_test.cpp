// The run-time core: the unit table, exit procedures, halting and the run-time error report.
#include "rtl/system.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "rtl/exceptions.h"
#include "rtl/platform.h"

namespace {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Writes straight to standard error, so that a death test sees the order of events.
void Say(const std::string& line) { rtl_platform::WriteConsoleError(line + "\n"); }

const TUnitEntry kCountedUnits[] = {
    {"A", [] { Log().push_back("init A"); }, [] { Log().push_back("fin A"); }},
    {"B", nullptr, [] { Log().push_back("fin B"); }},
    {"C", [] { Log().push_back("init C"); }, nullptr},
    {"Failing", [] { throw Exception("unit failed"); }, [] { Log().push_back("fin Failing"); }},
    {"Never", [] { Log().push_back("init Never"); }, [] { Log().push_back("fin Never"); }},
};

TEST(UnitTableTest, InitialisesInOrderAndFinalisesOnlyTheCountedUnitsBackwards) {
  Log().clear();
  EXPECT_THROW(InitializeUnits(kCountedUnits, std::size(kCountedUnits)), Exception);
  // The failing unit is not counted, and nothing after it runs.
  EXPECT_EQ(InitializedUnitCount(), 3);
  EXPECT_EQ(Log(), (std::vector<std::string>{"init A", "init C"}));

  Log().clear();
  FinalizeUnits();
  EXPECT_EQ(InitializedUnitCount(), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"fin B", "fin A"}));
  FinalizeUnits();
  EXPECT_EQ(Log().size(), 2u) << "finalising twice ran a finalisation again";
}

const TUnitEntry kSpeakingUnits[] = {
    {"First", nullptr, [] { Say("fin First"); }},
    {"Second", nullptr, [] { Say("fin Second"); }},
};

TEST(HaltDeathTest, RunsExitProceduresLastAddedFirstThenFinalisesUnits) {
  EXPECT_EXIT(
      {
        InitializeUnits(kSpeakingUnits, std::size(kSpeakingUnits));
        AddExitProc([] { Say("exit one"); });
        AddExitProc([] { Say("exit two"); });
        // An exit procedure that raises does not keep the others from running.
        AddExitProc([] { throw Exception("exit procedure failed"); });
        Halt(3);
      },
      ::testing::ExitedWithCode(3), "exit two\nexit one\nfin Second\nfin First\n");
}

TEST(RunErrorReportTest, HasTheReportsForm) {
  EXPECT_EQ(RunErrorReport(217, 0x401A2Bu, {0x402000u, 0xDEADBEEFu}),
            "Runtime error 217 at $00401A2B\n"
            "  $00401A2B\n"
            "  $00402000\n"
            "  $DEADBEEF\n"
            "\n");
  EXPECT_EQ(RunErrorReport(217, 0, {}), "Runtime error 217 at $00000000\n  $00000000\n\n");
  // The fault filter composes the report in a buffer of this capacity: the longest code fits.
  const std::string longest = RunErrorReport(INT_MIN, UINTPTR_MAX, std::vector<uintptr_t>(16, 1));
  EXPECT_EQ(longest.rfind("Runtime error -2147483648 at $FFFFFFFF\n", 0), 0u) << longest;
  EXPECT_LE(longest.size(), RunErrorReportCapacity(16));
  EXPECT_EQ(HexAddress(0xabcdefu), "00ABCDEF");
}

TEST(RunErrorDeathTest, WritesTheReportDuringTheProgramEndAndExitsWithItsCode) {
  EXPECT_EXIT(
      {
        SetWindowedProgram(true);
        RunError(217, 0x12345678u, {0x1000u});
      },
      ::testing::ExitedWithCode(217),
      "\\[Error box\\]\nRuntime error 217 at \\$12345678\n  \\$12345678\n  \\$00001000\n\n");
}

}  // namespace
