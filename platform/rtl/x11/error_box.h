// The window of the run-time's "Error" box on X11 (error_box.cpp), for the callers that put
// the text on standard error themselves: the box's public entry and the fault filter.
#pragma once

#include <string_view>

namespace rtl_platform {

// Shows `text` in the box when a display can be reached and returns once it is dismissed; with
// no display it returns at once. `onMapped`, when given, is called once, as soon as the box is
// on the screen.
void ShowErrorBoxWindow(std::string_view text, void (*onMapped)());

}  // namespace rtl_platform
