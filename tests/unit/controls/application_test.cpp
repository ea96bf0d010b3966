// The application object: Initialize, the run loop, and the handling of exceptions inside the
// loop. The paths that end the process are in application_death_test.cpp.
#include "controls/application.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "controls/prompt_dialog.h"
#include "recording/platform_fixture.h"
#include "rtl/system.h"

namespace {

// Helpers on top of PlatformTest, whose ws is the recording binding; the tests script its queues
// and answers and read its Calls and Prompts.
class ApplicationTest : public PlatformTest {
 protected:
  // A main form with its window, as CreateForm leaves it.
  TForm* MakeMainForm() {
    TForm* form = nullptr;
    Application->CreateForm(TForm::ClassInfo, form);
    // Clearing the recorded calls leaves only the ones the test itself causes.
    ws->Calls.clear();
    return form;
  }
  void CloseOnNextStep(TForm* form) {
    // Queued rather than delivered, so the close happens inside the next loop step of Run.
    ws->PendingMessages.push_back([this, form] { ws->DeliverClose(form->Handle()); });
  }
};

TEST_F(ApplicationTest, InitializeSetsUpTheApplicationWindowWithTheTitle) {
  // Terminating first shows that Initialize clears the terminated state.
  Application->Terminate();
  Application->Initialize();
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(ws->Calls, (std::vector<std::string>{"AppInit(" + ExecutableTitle() + ")",
                                                 "ScreenPixelsPerInch"}));
  EXPECT_EQ(Application->Title(), ExecutableTitle());
  // Screen takes its pixels per inch from the ScreenPixelsPerInch call that Initialize makes.
  EXPECT_EQ(Screen->PixelsPerInch(), 120);
  // Without a MAINICON resource, no icon is loaded.
  EXPECT_EQ(Application->Icon(), nullptr);

  Application->SetTitle("Viewer");
  const std::string_view icon = "icon bytes";
  LResources->Add("MAINICON", "ICON", std::span<const std::string_view>(&icon, 1));
  Application->Initialize();
  // Calls was not cleared, so the first Initialize's two calls come first. The second AppInit is
  // therefore entry 2, now carrying the title that was set.
  EXPECT_EQ(ws->Calls[2], "AppInit(Viewer)");
  EXPECT_NE(Application->Icon(), nullptr);
}

TEST_F(ApplicationTest, InitializeRequiresAWidgetSet) {
  TWidgetSet* saved = WidgetSet;
  WidgetSet = nullptr;
  EXPECT_THROW(Application->Initialize(), Exception);
  // The widget set is restored whatever happened, since EXPECT_THROW does not leave the test
  // early.
  WidgetSet = saved;
}

TEST_F(ApplicationTest, RunShowsTheMainFormAndReturnsWhenItIsClosed) {
  TForm* form = MakeMainForm();
  CloseOnNextStep(form);
  Application->Run();
  // Closing terminated the application: the step finished without an idle wait, and the
  // window was neither hidden nor destroyed.
  EXPECT_EQ(ws->Calls, (std::vector<std::string>{"ShowWindow(1,show,normal)", "AppRun",
                                                 "AppProcessMessages"}));
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(form->HandleAllocated());
  EXPECT_TRUE(form->Visible());
}

TEST_F(ApplicationTest, TheFirstStepRunsEvenWhenAlreadyTerminated) {
  MakeMainForm();
  Application->Terminate();
  Application->Run();
  // One step ran: a single AppProcessMessages and no idle wait.
  EXPECT_EQ(ws->CallsStartingWith("AppProcessMessages").size(), 1u);
  EXPECT_TRUE(ws->CallsStartingWith("AppWaitMessage").empty());
}

TEST_F(ApplicationTest, EachStepWaitsForInputUntilTerminated) {
  TForm* form = MakeMainForm();
  int waits = 0;
  // Each step that leaves the application running ends with a wait, and the third wait queues the
  // close. Steps one to three each wait and step four closes: four steps, three waits.
  ws->OnWait = [&] {
    if (++waits == 3) CloseOnNextStep(form);
  };
  Application->Run();
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(ws->CallsStartingWith("AppProcessMessages").size(), 4u);
}

TEST_F(ApplicationTest, ModalResultCancelOnTheMainFormTerminates) {
  TForm* form = MakeMainForm();
  // The modal result is set inside a loop step, and Run treats mrCancel on the main form as the
  // end.
  ws->PendingMessages.push_back([form] { form->SetModalResult(mrCancel); });
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(ApplicationTest, ExceptionsInsideTheLoopAreShownOrDroppedAndTheLoopGoesOn) {
  struct {
    const char* Label;
    std::function<void()> Raise;
    bool Shown;
    std::string Message;
  } const cases[] = {
      {"abort", [] { Abort(); }, false, ""},
      {"platform exception", [] { throw EReadError("Read Error"); }, true, "Read Error"},
      {"out of memory", [] { throw std::bad_alloc(); }, true, "Out of memory"},
      {"standard exception", [] { throw std::runtime_error("std failure."); }, true,
       "std failure."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    // Each case restarts the fixture, so the calls, prompts and application state of the previous
    // case are gone.
    TearDown();
    SetUp();
    TForm* form = MakeMainForm();
    // The dialog is answered with OK, so it returns and the loop carries on.
    ws->PromptAnswers = {mrOk};
    ws->PendingMessages.push_back(c.Raise);
    // The loop goes on after the exception: the next step closes the form.
    ws->OnWait = [&] { CloseOnNextStep(form); };
    Application->Run();
    ASSERT_EQ(ws->Prompts.size(), c.Shown ? 1u : 0u);
    // The failed step skips its idle wait; the next step waits, the one after it closes.
    EXPECT_EQ(ws->CallsStartingWith("AppProcessMessages").size(), 3u);
    EXPECT_EQ(ws->CallsStartingWith("AppWaitMessage").size(), 1u);
    // An abort shows nothing, so there is no prompt to inspect.
    if (!c.Shown) continue;
    EXPECT_EQ(ws->Prompts[0].Caption, Application->Title());
    EXPECT_EQ(ws->Prompts[0].Text, ErrorDialogText(c.Message));
    EXPECT_EQ(ws->Prompts[0].Type, TMsgDlgType::mtError);
  }
}

TEST_F(ApplicationTest, NothingIsShownOnceTerminated) {
  MakeMainForm();
  ws->PendingMessages.push_back([] {
    Application->Terminate();
    throw Exception("late failure");
  });
  Application->Run();
  // The application was terminated before the throw, so the exception is dropped without a dialog
  // and the loop ends after that one step.
  EXPECT_TRUE(ws->Prompts.empty());
  EXPECT_EQ(ws->CallsStartingWith("AppProcessMessages").size(), 1u);
}

TEST_F(ApplicationTest, OnExceptionReplacesTheDialog) {
  TForm* form = MakeMainForm();
  std::string seen;
  // The handler receives the application as sender and the exception as an exception_ptr, which is
  // rethrown here to read the message. The handler queues the close itself so that Run can return.
  Application->OnException = [&](TObject* sender, std::exception_ptr error) {
    EXPECT_EQ(sender, Application);
    try {
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      seen = e.Message();
    }
    CloseOnNextStep(form);
  };
  ws->PendingMessages.push_back([] { throw Exception("handled elsewhere"); });
  Application->Run();
  EXPECT_EQ(seen, "handled elsewhere");
  EXPECT_TRUE(ws->Prompts.empty());
}

TEST_F(ApplicationTest, WithoutCaptureExceptionsTheExceptionLeavesRun) {
  MakeMainForm();
  // With capturing off, Run does not catch: the exception reaches the caller and no dialog is
  // shown.
  Application->SetCaptureExceptions(false);
  ws->PendingMessages.push_back([] { throw Exception("escapes"); });
  EXPECT_THROW(Application->Run(), Exception);
  EXPECT_TRUE(ws->Prompts.empty());
}

TEST_F(ApplicationTest, ShowMainFormOffLeavesTheMainFormHidden) {
  MakeMainForm();
  // Terminate limits Run to a single step, which is enough to show that no ShowWindow call is
  // made.
  Application->SetShowMainForm(false);
  Application->Terminate();
  Application->Run();
  EXPECT_TRUE(ws->CallsStartingWith("ShowWindow").empty());
}

TEST(ErrorDialogTextTest, AddsAFullStopOnlyWhenNeeded) {
  // The tail joins its lines with carriage returns.
  const std::string tail =
      "\r\rPress Ok to ignore and risk data corruption.\rPress Cancel to kill the program.";
  struct {
    const char* Message;
    std::string Shown;
  } const cases[] = {
      {"boom", "boom."},
      {"boom.", "boom."},
      {"", ""},
      {"Class \"TFoo\" not found", "Class \"TFoo\" not found."},
      {"50%s done!", "50%s done!."},
      {"dots... ", "dots... ."},
  };
  // A full stop is added unless the message already ends with one. A trailing "!" or space still
  // gets one, an empty message stays empty, and "%s" is kept as plain text.
  for (const auto& c : cases) EXPECT_EQ(ErrorDialogText(c.Message), c.Shown + tail) << c.Message;
}

TEST(PromptDialogTest, ClosingTheDialogCountsAsCancel) {
  TRecordingWidgetSet ws;
  TWidgetSet* saved = WidgetSet;
  // The test installs its own recording binding. The answers mrOk, mrNone and mrCancel come back
  // as Ok, Cancel and Cancel.
  WidgetSet = &ws;
  ws.PromptAnswers = {mrOk, mrNone, mrCancel};
  EXPECT_EQ(TPromptDialog("Title", "Text", TMsgDlgType::mtError).ShowModal(), mrOk);
  EXPECT_EQ(TPromptDialog("Title", "Text", TMsgDlgType::mtError).ShowModal(), mrCancel);
  EXPECT_EQ(TPromptDialog("Title", "Text", TMsgDlgType::mtError).ShowModal(), mrCancel);
  // The saved widget set is put back before the ASSERT, which could leave the test early and leave
  // WidgetSet pointing at this local.
  WidgetSet = saved;
  ASSERT_EQ(ws.Prompts.size(), 3u);
  EXPECT_EQ(ws.Prompts[0].Caption, "Title");
  EXPECT_EQ(ws.Prompts[0].Text, "Text");
}

}  // namespace
