// TWin32PromptDialog: the platform's own modal prompt dialog on Win32 (the system's message
// box is not used): a caption, the icon of the message type drawn in the dialog, the text with
// its carriage-return line breaks, and the buttons OK (the default, also Return) and Cancel
// (also Escape). Closing the dialog counts as Cancel. It runs its own modal loop with the
// program's other windows disabled.
#pragma once

#include <string>

#include "rtl/win32/win32_api.h"
#include "widgetset/widgetset.h"

class TWin32PromptDialog {
 public:
  // The name of the dialog's window class.
  static constexpr const char* kWindowClassName = "PromptDialog";

  // Shows the dialog over `owner` (may be null) and answers mrOk or mrCancel. What callbacks
  // raise while it is up goes to `widgetSet`'s modal handling.
  static TModalResult Execute(TWidgetSet& widgetSet, HINSTANCE instance, HWND owner,
                              const std::string& caption, const std::string& text,
                              TMsgDlgType type);
  // Removes the dialog's window class when the widget set goes.
  static void UnregisterWindowClass(HINSTANCE instance);
};
