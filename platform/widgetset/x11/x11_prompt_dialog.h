// TX11PromptDialog: the platform's own modal prompt, drawn by the binding with core X fonts:
// an icon for the dialog type, the text in lines, and the buttons OK (the default) and Cancel.
// Return answers OK; Escape and the window's close box answer Cancel; Tab, the arrow keys and
// Space work the buttons from the keyboard.
#pragma once

#include <string>
#include <vector>

#include "classes/geometry.h"
#include "rtl/x11/xlib_api.h"
#include "widgetset/widgetset.h"

class TX11WidgetSet;

class TX11PromptDialog {
 public:
  TX11PromptDialog(TX11WidgetSet& widgetSet, const std::string& caption, const std::string& text,
                   TMsgDlgType type);
  ~TX11PromptDialog();
  TX11PromptDialog(const TX11PromptDialog&) = delete;
  TX11PromptDialog& operator=(const TX11PromptDialog&) = delete;

  // Shows the dialog and runs its modal loop; events of the program's other windows are still
  // handled meanwhile (painting goes on), but their close requests are dropped. What their
  // callbacks raise goes to the widget set's modal handling.
  TModalResult Execute();

 private:
  void Layout();
  void Paint();
  void PaintButton(int index);
  void PaintIcon(int x, int y);
  int ButtonAt(int x, int y) const;
  void HandleKey(XKeyEvent& event);

  TX11WidgetSet& widgetSet_;
  std::string caption_;
  std::vector<std::string> lines_;
  TMsgDlgType type_;
  XFontStruct* font_ = nullptr;
  Window window_ = 0;
  int width_ = 0;
  int height_ = 0;
  int lineHeight_ = 0;
  TRect buttons_[2];  // OK, Cancel
  int focused_ = 0;   // the button Space presses
  int pressed_ = -1;  // the button held down by the mouse
  TModalResult result_ = mrNone;
};
