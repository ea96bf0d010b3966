// The ways the program ends: through the whole entry (RunProgram) with the platform's units and
// the recording binding, each in a child process, since halting ends the process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "controls/application.h"
#include "recording/recording_widgetset.h"
#include "recording/test_hooks.h"
#include "rtl/platform.h"
#include "units.h"

namespace {

// Writes the line to standard error, the stream that EXPECT_EXIT matches, so each marker shows how
// far the child got through the ending sequence.
void Say(const std::string& line) { rtl_platform::WriteConsoleError(line + "\n"); }

// A form whose create handler raises what the test chose, and that tells when it is destroyed.
class TEndingForm : public TForm {
 public:
  explicit TEndingForm(TComponent* owner) : TForm(owner) {
    // The create handler runs during CreateForm, so whatever Raise names is thrown from inside the
    // form's construction.
    AddHandlerCreate(TMethod{&TEndingForm::RaiseChosen, this});
  }
  // The marker lets the expected output fix that the form is destroyed before the units are
  // finalized.
  ~TEndingForm() override { Say("[form destroyed]"); }
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // Static, so each test can choose it inside the child before CreateForm; "none" lets the
  // construction succeed.
  static inline std::string Raise = "none";

 private:
  // "none" returns quietly and "abort" goes through Abort. Any other text, the empty one included,
  // is thrown as an Exception carrying that text as its message.
  static void RaiseChosen(TObject*, TObject*) {
    if (Raise == "none") return;
    if (Raise == "abort") Abort();
    throw Exception(Raise);
  }
};

}  // namespace

constinit const TClassInfo TEndingForm::ClassInfo = {
    .ClassName = "TEndingForm",
    .Parent = &TForm::ClassInfo,
    .UnitName = "Ending",
    .NewInstance = [](TComponent* o) -> TComponent* { return new TEndingForm(o); }};

namespace {

TEndingForm* EndingForm = nullptr;

// A unit with no initialization and a finalizer that prints a marker, so the output shows whether
// and when the units were finalized.
const TUnitEntry kProbeUnit = {"Probe", nullptr, [] { Say("[fin Probe]"); }};

// The name is kept in a writable array because argv entries are char*, and the list ends with a
// null as a program's argv does.
char kProgramName[] = "picture-window";
char* kArgv[] = {kProgramName, nullptr};

// Valid only while the recording binding is the installed widget set, which the static_cast
// assumes.
TRecordingWidgetSet* Recording() { return static_cast<TRecordingWidgetSet*>(WidgetSet); }

struct TScript {
  std::deque<TModalResult> Answers;
  bool PromptAllowed = true;
  bool BoxAllowed = true;
};

// The units, then the script for the recording binding: a prompt where none may come ends
// with exit code 98, a second prompt with 96, an "Error" box where none may come with 97.
void StartUnits(const TScript& script) {
  // Static, so the list built from ProgramUnits stays alive after this function returns.
  static const auto kUnits = ProgramUnits(kProbeUnit);
  InitializeUnits(kUnits.data(), kUnits.size());
  ErrorBoxForbidden() = !script.BoxAllowed;
  TRecordingWidgetSet* ws = Recording();
  ws->PromptAnswers = script.Answers;
  const bool allowed = script.PromptAllowed;
  // The flag is copied into the lambda because the script is a reference that does not outlive
  // StartUnits.
  ws->OnPrompt = [ws, allowed] {
    if (!allowed) std::_Exit(98);
    if (ws->Prompts.size() > 1) std::_Exit(96);
  };
}

// The close is queued rather than delivered, so the first step of Application->Run delivers it.
void CloseMainFormOnNextStep() {
  Recording()->PendingMessages.push_back(
      [] { Recording()->DeliverClose(Application->MainForm()->Handle()); });
}

// Both patterns are regular expressions for EXPECT_EXIT, so dots, brackets and dollar signs are
// escaped. The tail is the text the dialog adds after the message.
constexpr const char* kDialogTail =
    "\r\rPress Ok to ignore and risk data corruption\\.\rPress Cancel to kill the program\\.\n";
constexpr const char* kReport =
    "\\[Error box\\]\nRuntime error 217 at \\$[0-9A-F]{8}\n  \\$[0-9A-F]{8}\n";

TEST(ProgramEndDeathTest, ClosingTheMainFormEndsWith0AfterDestroyingItBeforeTheUnits) {
  SetProgramBlockBody([] {
    StartUnits({.Answers = {}, .PromptAllowed = false, .BoxAllowed = false});
    TEndingForm::Raise = "none";
    Application->Initialize();
    Application->CreateForm(TEndingForm::ClassInfo, EndingForm);
    CloseMainFormOnNextStep();
    Application->Run();
  });
  // The pattern is anchored at both ends, so nothing but the two markers may reach standard error,
  // and they must come in this order.
  EXPECT_EXIT(RunProgram(1, kArgv, ProgramBlock), ::testing::ExitedWithCode(0),
              "^\\[form destroyed\\]\n\\[fin Probe\\]\n$");
}

// Each case runs in its own child process. OK, and a failure raised through Abort, both end at
// run-time error 217. Cancel, or a dialog closed with no answer, ends with 0.
TEST(ProgramEndDeathTest, AnExceptionFromTheConstructionTakesTheDialog) {
  struct {
    const char* Label;
    const char* Raise;
    TScript Script;
    int ExitCode;
    std::string Stderr;
  } const cases[] = {
      {"OK ends as run-time error 217",
       "boom",
       {.Answers = {mrOk}},
       217,
       std::string("boom\\.") + kDialogTail + ".*" + kReport},
      {"Cancel ends with 0 and no box",
       "boom",
       {.Answers = {mrCancel}, .PromptAllowed = true, .BoxAllowed = false},
       0,
       std::string("boom\\.") + kDialogTail},
      {"closing the dialog counts as Cancel",
       "boom",
       {.Answers = {mrNone}, .PromptAllowed = true, .BoxAllowed = false},
       0,
       std::string("boom\\.") + kDialogTail},
      {"abort shows no dialog, then the box",
       "abort",
       {.Answers = {}, .PromptAllowed = false},
       217,
       kReport},
      {"a full stop is not doubled",
       "boom.",
       {.Answers = {mrOk}},
       217,
       std::string("\\] boom\\.") + kDialogTail},
      {"an empty message gets none",
       "",
       {.Answers = {mrOk}},
       217,
       std::string("\\] ") + kDialogTail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    // The case's script and message are copied so that the stored body owns them when it runs in
    // the child.
    const TScript script = c.Script;
    const std::string raise = c.Raise;
    SetProgramBlockBody([script, raise] {
      StartUnits(script);
      TEndingForm::Raise = raise;
      Application->Initialize();
      Application->CreateForm(TEndingForm::ClassInfo, EndingForm);
      Application->Run();
    });
    EXPECT_EXIT(RunProgram(1, kArgv, ProgramBlock), ::testing::ExitedWithCode(c.ExitCode),
                c.Stderr);
  }
}

TEST(ProgramEndDeathTest, ADialogThatCannotBeShownLeavesTheRunTimesReport) {
  SetProgramBlockBody([] {
    StartUnits({.Answers = {mrOk}});
    // Replacing the script's hook makes the prompt itself throw. The error dialog then cannot be
    // shown, and the run-time's unhandled-exception report takes over, ending at 217.
    Recording()->OnPrompt = [] { throw Exception("no display"); };
    TEndingForm::Raise = "boom";
    Application->Initialize();
    // Run is never reached, because the exception comes out of CreateForm.
    Application->CreateForm(TEndingForm::ClassInfo, EndingForm);
  });
  EXPECT_EXIT(RunProgram(1, kArgv, ProgramBlock), ::testing::ExitedWithCode(217),
              std::string("\\[Error box\\]\nAn unhandled exception occurred at \\$[0-9A-F]{8}:\n"
                          "Exception: boom\n.*Runtime error 217 at \\$[0-9A-F]{8}\n"));
}

TEST(ProgramEndDeathTest, CancelInsideTheLoopEndsWith0InTheOrderlyWay) {
  SetProgramBlockBody([] {
    StartUnits({.Answers = {mrCancel}, .PromptAllowed = true, .BoxAllowed = false});
    TEndingForm::Raise = "none";
    Application->Initialize();
    Application->CreateForm(TEndingForm::ClassInfo, EndingForm);
    Recording()->PendingMessages.push_back([] { throw Exception("inside the loop"); });
    Application->Run();
  });
  // With Cancel after a failure inside the loop, the program still destroys the form and finalizes
  // the units before exiting with 0.
  EXPECT_EXIT(
      RunProgram(1, kArgv, ProgramBlock), ::testing::ExitedWithCode(0),
      std::string("inside the loop\\.") + kDialogTail + "\\[form destroyed\\]\n\\[fin Probe\\]\n$");
}

// The first exception's message leaves another behind, which the error dialog's loop dispatches
// while the dialog is up: it raises while the first is still being handled.
TEST(ProgramEndDeathTest, ASecondExceptionWhileTheDialogIsUpEndsAt217WithoutADialog) {
  SetProgramBlockBody([] {
    StartUnits({.Answers = {mrOk}, .PromptAllowed = true, .BoxAllowed = false});
    TEndingForm::Raise = "none";
    Application->Initialize();
    Application->CreateForm(TEndingForm::ClassInfo, EndingForm);
    TRecordingWidgetSet* ws = Recording();
    // The first message queues the second before throwing, so the second is still waiting when the
    // error dialog's loop dispatches messages.
    ws->PendingMessages.push_back([ws] {
      ws->PendingMessages.push_back([] { throw Exception("second"); });
      throw Exception("first");
    });
    Application->Run();
  });
  // The script would exit with 96 on a second prompt and 97 on an error box. Exit code 217 with
  // this output therefore shows that the second exception ended the program with neither, while
  // the form and the units were still torn down in order.
  EXPECT_EXIT(RunProgram(1, kArgv, ProgramBlock), ::testing::ExitedWithCode(217),
              std::string("^\\[prompt [^]]*\\] first\\.") + kDialogTail +
                  "\\[form destroyed\\]\n\\[fin Probe\\]\n$");
}

}  // namespace
