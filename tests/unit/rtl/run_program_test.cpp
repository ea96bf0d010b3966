// The process entry's body: the main program block, and what becomes of an exception that
// leaves it before any application object exists.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "recording/test_hooks.h"
#include "rtl/exceptions.h"
#include "rtl/rtl_units.h"
#include "rtl/system.h"

namespace {
std::function<void()>& ProgramBlockBody() {
  static std::function<void()> body;
  return body;
}
}  // namespace

void SetProgramBlockBody(std::function<void()> body) { ProgramBlockBody() = std::move(body); }

// The test binary's main program block runs what the test set.
void ProgramBlock() {
  if (ProgramBlockBody()) ProgramBlockBody()();
}

namespace {

char kProgramName[] = "picture-window";
char* kArgv[] = {kProgramName, nullptr};

const TUnitEntry kRunTimeUnits[] = {RtlCoreUnit, RtlUtilsUnit};

TEST(RunProgramDeathTest, AnUnhandledExceptionIsReportedAndEndsAsRunTimeError217) {
  SetProgramBlockBody([] {
    InitializeUnits(kRunTimeUnits, std::size(kRunTimeUnits));
    throw EReadError("Invalid Filer Signature");
  });
  EXPECT_EXIT(RunProgram(1, kArgv, ProgramBlock), ::testing::ExitedWithCode(217),
              "\\[Error box\\]\nAn unhandled exception occurred at \\$[0-9A-F]{8}:\n"
              "EReadError: Invalid Filer Signature\n"
              ".*Runtime error 217 at \\$[0-9A-F]{8}\n  \\$[0-9A-F]{8}\n");
}

TEST(RunProgramDeathTest, AProgramBlockThatReturnsEndsWithExitCode0) {
  SetProgramBlockBody([] { InitializeUnits(kRunTimeUnits, std::size(kRunTimeUnits)); });
  EXPECT_EXIT(RunProgram(1, kArgv, ProgramBlock), ::testing::ExitedWithCode(0), "");
}

}  // namespace
