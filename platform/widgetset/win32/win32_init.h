// TWin32Init: what the Win32 binding sets up when the application initialises: the window
// class that every window of the platform uses, and the hidden application window.
#pragma once

#include <string>

#include "rtl/win32/win32_api.h"

class TWin32WidgetSet;

class TWin32Init {
 public:
  // The name of the platform's window class.
  static constexpr const char* kWindowClassName = "Window";

  // Registers the window class: double clicks only (no redraw-on-resize styles), the arrow
  // cursor, the executable's "MAINICON" or else Windows' standard application icon, and no
  // background brush. Raises when Windows refuses.
  static ATOM RegisterWindowClass(HINSTANCE instance);
  static void UnregisterWindowClass(HINSTANCE instance, ATOM windowClass);
  // Creates the hidden application window titled `title` at (0, 0) with no size, without
  // owner, and takes Maximize, Size and Move out of its system menu. Raises on failure.
  static HWND CreateAppWindow(TWin32WidgetSet& widgetSet, const std::string& title);
};
