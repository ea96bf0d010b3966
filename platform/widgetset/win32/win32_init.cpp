#include "widgetset/win32/win32_init.h"

#include <memory>

#include "rtl/exceptions.h"
#include "widgetset/win32/win32_widgetset.h"
#include "widgetset/win32/win32_window.h"

ATOM TWin32Init::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSA windowClass{};
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &TWin32WSCustomForm::WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, "MAINICON");
  if (!windowClass.hIcon) windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // No background brush: painting fills the client area, so Windows never erases it first.
  windowClass.hbrBackground = nullptr;
  windowClass.lpszClassName = kWindowClassName;
  const ATOM atom = RegisterClassA(&windowClass);
  if (!atom) {
    throw Exception("failed to register win32 window class, error: " +
                    std::to_string(GetLastError()));
  }
  return atom;
}

void TWin32Init::UnregisterWindowClass(HINSTANCE instance, ATOM windowClass) {
  if (windowClass) UnregisterClassA(MAKEINTATOM(windowClass), instance);
}

HWND TWin32Init::CreateAppWindow(TWin32WidgetSet& widgetSet, const std::string& title) {
  auto info = std::make_unique<TWin32WindowInfo>();
  info->Kind = TWin32WindowKind::wkApplication;
  info->WidgetSet = &widgetSet;
  const DWORD style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  HWND window = CreateWindowExA(0, MAKEINTATOM(widgetSet.WindowClass()), title.c_str(), style, 0, 0,
                                0, 0, nullptr, nullptr, widgetSet.Instance(), info.get());
  if (!window) {
    const DWORD error = GetLastError();
    if (info->Attached) static_cast<void>(info.release());
    throw Exception("failed to create win32 control, error: " + std::to_string(error));
  }
  static_cast<void>(info.release());
  // The application window has no size of its own: its menu offers only Minimize, Restore
  // and Close.
  if (HMENU menu = GetSystemMenu(window, FALSE)) {
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
  }
  return window;
}
