#include "controls/application.h"

#include "controls/flag_scope.h"
#include "controls/prompt_dialog.h"
#include "controls/screen.h"
#include "resources/lresources.h"
#include "rtl/debug_log.h"
#include "rtl/rtl_units.h"
#include "rtl/system.h"
#include "units.h"

TApplication* Application = nullptr;

constinit const TClassInfo TApplication::ClassInfo = {
    .ClassName = "TApplication", .Parent = &TComponent::ClassInfo, .UnitName = "Forms"};

namespace {

bool IsAbort(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    return true;
  } catch (...) {
    return false;
  }
}

void ApplicationExitProc() {
  if (Application) Application->DestroyOwnedComponents();
}

void FormsInit() {
  Screen = new TScreen(nullptr);
  Application = new TApplication(nullptr);
  // From now on an exception that leaves the main program block takes the application's
  // error dialog, and the program end destroys the application's components first.
  SetExceptProc(ExceptionOccurred);
  AddExitProc(ApplicationExitProc);
}

void FormsFin() {
  RemoveExitProc(ApplicationExitProc);
  // The binding's finalisation has freed the application already; a program without a
  // binding still gets it freed here.
  FreeApplication();
  if (GetExceptProc() == ExceptionOccurred) SetExceptProc(RtlReportUnhandledException);
  delete Screen;
  Screen = nullptr;
}

}  // namespace

const TUnitEntry FormsUnit = {"Forms", FormsInit, FormsFin};

void FreeApplication() {
  TApplication* app = Application;
  // The forms it destroys must not call back into an application that is going away.
  Application = nullptr;
  delete app;
}

void ExceptionOccurred(std::exception_ptr error, uintptr_t address,
                       const std::vector<uintptr_t>& frames) {
  if (!Application) {
    RtlReportUnhandledException(error, address, frames);
    return;
  }
  try {
    Application->HandleException(error);
  } catch (...) {
    // The error dialog could not be shown (no display, no widget set): the run-time's own
    // report keeps the exception's message in the "Error" box.
    RtlReportUnhandledException(error, address, frames);
  }
}

TApplication::~TApplication() {
  if (WidgetSet) WidgetSet->SetModalExceptionHandler(nullptr);
}

void TApplication::Initialize() {
  terminated_ = false;
  if (!WidgetSet) throw Exception("No widget set object exists");
  // While the error dialog is up the first exception is still being handled, so a second one
  // from a window that the dialog's loop dispatches halts the program there and then.
  WidgetSet->SetModalExceptionHandler([this](std::exception_ptr error) { HandleException(error); });
  WidgetSet->AppInit(Title());
  if (Screen) Screen->SetPixelsPerInch(WidgetSet->ScreenPixelsPerInch());
  icon_ = LResources ? LResources->Find("MAINICON") : nullptr;
}

TComponent* TApplication::NewFormInstance(const TClassInfo& cls, const TClassInfo& base) {
  if (!cls.InheritsFrom(&base) || !cls.NewInstance)
    throw EInvalidOperation(FormatMessage("Cannot create a form of class \"%s\"", {cls.ClassName}));
  return cls.NewInstance(this);
}

void TApplication::RunFormConstructor(TComponent* instance) {
  auto* form =
      instance->InheritsFrom(TForm::ClassInfo) ? static_cast<TCustomForm*>(instance) : nullptr;
  if (!creatingForm_ && form) creatingForm_ = form;
  try {
    instance->Create();
  } catch (...) {
    if (creatingForm_ == form) creatingForm_ = nullptr;
    // The half-built form leaves the application's components before it is destroyed; its
    // destructor takes it out of the screen's forms and destroys what it made so far.
    RemoveComponent(instance);
    delete instance;
    throw;
  }
}

void TApplication::AfterFormCreated(TComponent* instance) {
  auto* form =
      instance->InheritsFrom(TForm::ClassInfo) ? static_cast<TCustomForm*>(instance) : nullptr;
  if (!form) return;
  if (!mainForm_ && creatingForm_ == form && !destroyingComponents_ && !HasState(csDestroying) &&
      form->FormStyle() != TFormStyle::fsMDIChild && form->FormStyle() != TFormStyle::fsSplash)
    mainForm_ = form;
  if (creatingForm_ == form) creatingForm_ = nullptr;
  if (form == mainForm_) form->HandleNeeded();
}

void TApplication::Run() {
  if (mainForm_ && showMainForm_) mainForm_->Show();
  if (!WidgetSet) throw Exception("No widget set object exists");
  WidgetSet->AppRun([this] { RunLoop(); });
}

void TApplication::RunLoop() {
  do {
    if (captureExceptions_) {
      try {
        HandleMessage();
      } catch (const std::exception&) {
        HandleException(std::current_exception());
      }
    } else {
      HandleMessage();
    }
    if (mainForm_ && mainForm_->ModalResult() == mrCancel) Terminate();
  } while (!terminated_);
}

void TApplication::HandleMessage() {
  WidgetSet->AppProcessMessages();
  if (!terminated_) Idle(true);
}

void TApplication::Idle(bool wait) {
  if (wait) WidgetSet->AppWaitMessage();
}

void TApplication::HandleException(std::exception_ptr error) {
  std::string className, message;
  DescribeException(error, className, message);
  if (handlingException_) {
    // A failure must not end as success: the program stops here with the run-time's error code.
    DebugLn("TApplication.HandleException: " + className + " " + DbgQuote(message) +
            " while another exception was being handled; halting");
    Halt(217);
  }
  TFlagScope handling(handlingException_);
  DebugLn("TApplication.HandleException: " + className + " " + DbgQuote(message));
  if (IsAbort(error)) return;
  if (OnException)
    OnException(this, error);
  else
    ShowException(error);
}

void TApplication::ShowException(std::exception_ptr error) {
  if (terminated_ || !showErrorDialogs_) return;
  std::string className, message;
  DescribeException(error, className, message);
  if (MessageBox(ErrorDialogText(message), Title(), TMsgDlgType::mtError) != mrOk) {
    showErrorDialogs_ = false;
    Halt(0);
  }
}

TModalResult TApplication::MessageBox(const std::string& text, const std::string& caption,
                                      TMsgDlgType type) {
  // Without the Dialogs unit there is no other modal dialog in the widget set: the prompt
  // dialog is shown all the same.
  if (messageBoxFunction_) return messageBoxFunction_(text, caption, type);
  return PromptDialogMessageBox(text, caption, type);
}

std::string TApplication::Title() const { return title_.empty() ? ExecutableTitle() : title_; }

void TApplication::Minimize() {
  if (!mainForm_ || !mainForm_->HandleAllocated() || !WidgetSet) return;
  WidgetSet->AppMinimize(mainForm_->Handle(), mainForm_->Left(), mainForm_->Top(),
                         mainForm_->Width());
}

void TApplication::Restore() {
  if (!mainForm_ || !mainForm_->HandleAllocated() || !WidgetSet) return;
  WidgetSet->AppRestore(mainForm_->Handle());
}

void TApplication::DestroyOwnedComponents() {
  destroyingComponents_ = true;
  DestroyComponents();
  mainForm_ = nullptr;
  destroyingComponents_ = false;
}

void TApplication::FormDestroying(TCustomForm* form) {
  if (mainForm_ == form) mainForm_ = nullptr;
  if (creatingForm_ == form) creatingForm_ = nullptr;
}
