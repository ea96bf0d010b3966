// TPromptDialog: the platform's own modal dialog (not the system's message box), which the
// application's error dialog uses.
#pragma once

#include <string>
#include <string_view>

#include "classes/persistent.h"
#include "widgetset/widgetset.h"

// The error dialog's text for an exception message: the message with a full stop added when it
// is not empty and does not already end with one, two carriage returns, the OK line, one
// carriage return and the Cancel line.
std::string ErrorDialogText(std::string_view message);

class TPromptDialog : public TObject {
 public:
  TPromptDialog(std::string caption, std::string text, TMsgDlgType type)
      : caption_(std::move(caption)), text_(std::move(text)), type_(type) {}

  // Shows the dialog with OK (the default) and Cancel; answers mrOk or mrCancel, closing the
  // dialog counting as Cancel.
  TModalResult ShowModal();

 private:
  std::string caption_;
  std::string text_;
  TMsgDlgType type_;
};

// The message box that the Dialogs unit installs for the application.
TModalResult PromptDialogMessageBox(const std::string& text, const std::string& caption,
                                    TMsgDlgType type);
