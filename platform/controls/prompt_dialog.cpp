/*
 * Builds the error dialog's text and shows the platform's own modal prompt through the widget set.
 * The Dialogs unit's start installs that prompt as the application's message box, and its end
 * removes it.
 */
#include "controls/prompt_dialog.h"

#include "controls/application.h"
#include "rtl/exceptions.h"
#include "units.h"

std::string ErrorDialogText(std::string_view message) {
  std::string shown(message);
  // "Disk full" becomes "Disk full."; an empty message stays empty and gets no full stop.
  if (!shown.empty() && shown.back() != '.') shown.push_back('.');
  return FormatMessage(
      "%s%sPress Ok to ignore and risk data corruption.%sPress Cancel to kill the program.",
      {shown, "\r\r", "\r"});
}

TModalResult TPromptDialog::ShowModal() {
  if (!WidgetSet) throw Exception("No widget set object exists");
  return WidgetSet->PromptDialog(caption_, text_, type_) == mrOk ? mrOk : mrCancel;
}

TModalResult PromptDialogMessageBox(const std::string& text, const std::string& caption,
                                    TMsgDlgType type) {
  TPromptDialog dialog(caption, text, type);
  return dialog.ShowModal();
}

namespace {

void DialogsInit() {
  if (Application) Application->SetMessageBoxFunction(PromptDialogMessageBox);
}

void DialogsFin() {
  // Leaves in place any message box that other code installed after this unit.
  if (Application && Application->MessageBoxFunction() == PromptDialogMessageBox)
    Application->SetMessageBoxFunction(nullptr);
}

}  // namespace

const TUnitEntry DialogsUnit = {"Dialogs", DialogsInit, DialogsFin};
