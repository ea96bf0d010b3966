// TApplication: the application object. It creates the forms, runs the message loop, and
// handles the exceptions that reach it, inside the loop and from the main program block.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "classes/component.h"
#include "controls/forms.h"
#include "rtl/exceptions.h"

class TLResource;

// Replaces the error dialog when set: called with the application and the exception.
using TExceptionEvent = std::function<void(TObject* sender, std::exception_ptr error)>;
// The modal message box behind MessageBox (the Dialogs unit installs the prompt dialog).
using TMessageBoxFunction = TModalResult (*)(const std::string& text, const std::string& caption,
                                             TMsgDlgType type);

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner) : TComponent(owner) {}
  // Takes its exception handling out of the widget set's modal loops.
  ~TApplication() override;

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // Clears the terminated flag, requires the widget set, has it set up the application window
  // titled with the title, reads the screen's resolution and looks for the "MAINICON" entry.
  // From then on an exception that a callback raises inside a modal loop of the widget set (the
  // error dialog's) goes to HandleException right after its dispatch.
  virtual void Initialize();

  // Creates a form of class `cls` (which must be T or derived from it) with the application as
  // owner. `reference` is set before the form's construction step runs and back to null when
  // that step fails; the half-built form is destroyed and the error passes on. The first form
  // created becomes the main form, and its window is created at once.
  template <class T>
  void CreateForm(const TClassInfo& cls, T*& reference) {
    TComponent* instance = NewFormInstance(cls, T::ClassInfo);
    reference = dynamic_cast<T*>(instance);
    if (!reference) {
      // Type information that names the class of another C++ type: refused before it runs.
      RemoveComponent(instance);
      delete instance;
      throw EInvalidOperation(
          FormatMessage("Cannot create a form of class \"%s\"", {cls.ClassName}));
    }
    try {
      RunFormConstructor(instance);
    } catch (...) {
      reference = nullptr;
      throw;
    }
    AfterFormCreated(instance);
  }

  // Shows the main form and hands the run loop to the widget set; returns when the
  // application has been terminated.
  void Run();
  // Repeats one step until terminated, the first step always; with CaptureExceptions on,
  // each step's exception goes to HandleException and the loop goes on.
  void RunLoop();
  // Handles every pending message, then the idle processing unless terminated meanwhile.
  void HandleMessage();
  // The idle processing; with `wait`, it ends by waiting for new input.
  void Idle(bool wait);
  // Sets the terminated flag and nothing else.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // An abort shows nothing; any other exception goes to OnException or the error dialog. An
  // exception while another is being handled ends the program at once.
  void HandleException(std::exception_ptr error);
  // The error dialog: OK goes on, any other answer switches the dialog off and ends the
  // program in the orderly way with exit code 0. Nothing is shown once terminated.
  void ShowException(std::exception_ptr error);
  TModalResult MessageBox(const std::string& text, const std::string& caption, TMsgDlgType type);
  void SetMessageBoxFunction(TMessageBoxFunction function) { messageBoxFunction_ = function; }
  TMessageBoxFunction MessageBoxFunction() const { return messageBoxFunction_; }
  TExceptionEvent OnException;

  // The title; when none is set, the executable's file name without its extension.
  std::string Title() const;
  void SetTitle(const std::string& value) { title_ = value; }
  TCustomForm* MainForm() const { return mainForm_; }
  bool ShowMainForm() const { return showMainForm_; }
  void SetShowMainForm(bool value) { showMainForm_ = value; }
  bool CaptureExceptions() const { return captureExceptions_; }
  void SetCaptureExceptions(bool value) { captureExceptions_ = value; }
  // The "MAINICON" resource entry when one was registered; none in this program.
  const TLResource* Icon() const { return icon_; }

  // Minimising goes through the application window; restoring brings the main window back.
  void Minimize();
  void Restore();

  // The exit procedure's work: destroys every component the application owns, last first.
  void DestroyOwnedComponents();
  // A form that is destroyed stops being the main form or the form being created.
  void FormDestroying(TCustomForm* form);

 private:
  TComponent* NewFormInstance(const TClassInfo& cls, const TClassInfo& base);
  void RunFormConstructor(TComponent* instance);
  void AfterFormCreated(TComponent* instance);

  std::string title_;
  TCustomForm* mainForm_ = nullptr;
  TCustomForm* creatingForm_ = nullptr;
  const TLResource* icon_ = nullptr;
  TMessageBoxFunction messageBoxFunction_ = nullptr;
  bool terminated_ = false;
  bool showMainForm_ = true;
  bool captureExceptions_ = true;
  bool showErrorDialogs_ = true;
  bool handlingException_ = false;
  bool destroyingComponents_ = false;
};

// The one application object, made by the Forms unit's initialisation and freed by the
// widget-set binding's finalisation (FreeApplication), before the widget set itself.
extern TApplication* Application;

// Frees the application object; safe when there is none.
void FreeApplication();

// The application's handling of an exception that leaves the main program block, installed by
// the Forms unit as the run-time's handler: HandleException, with the same dialog as inside the
// loop. Without an application object, or when the dialog itself fails, the run-time's own
// report is written.
void ExceptionOccurred(std::exception_ptr error, uintptr_t address,
                       const std::vector<uintptr_t>& frames);
