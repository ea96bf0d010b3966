// The run-time's "Error" box on X11, as the run-time calls it. The text goes to standard error
// first, where it stays readable when no one sees the screen; with no display at all, standard
// error is the only place it goes. The box's window (error_box.cpp) is kept apart from this
// entry and the fault filter calls it directly, so that a test binary can put a recorder of its
// own in place of this function.
#include "rtl/platform.h"
#include "rtl/x11/error_box.h"

namespace rtl_platform {

void ShowErrorBox(std::string_view text) {
  WriteConsoleError(text);
  if (!text.empty() && text.back() != '\n') WriteConsoleError("\n");
  ShowErrorBoxWindow(text, nullptr);
}

}  // namespace rtl_platform
