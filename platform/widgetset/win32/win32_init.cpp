// Setting the binding up and down: the window class that every window of the platform uses,
// and the hidden application window.
#include <string>

#include "rtl/exceptions.h"
#include "widgetset/win32/win32_prompt_dialog.h"
#include "widgetset/win32/win32_widgetset.h"
#include "widgetset/win32/win32_window.h"

namespace {

// The name of the platform's window class.
constexpr const char* kWindowClassName = "Window";

}  // namespace

TWidgetSet* CreateWidgetSet() { return new TWin32WidgetSet; }

TWin32WidgetSet::TWin32WidgetSet() : instance_(GetModuleHandleA(nullptr)) {}

TWin32WidgetSet::~TWin32WidgetSet() {
  // The forms are gone by now (the application object is freed first); what is left is the
  // application window and the classes.
  if (appWindow_) ::DestroyWindow(appWindow_);
  appWindow_ = nullptr;
  if (windowClass_) UnregisterClassA(MAKEINTATOM(windowClass_), instance_);
  windowClass_ = 0;
  TWin32PromptDialog::UnregisterWindowClass(instance_);
}

void TWin32WidgetSet::RegisterWindowClass() {
  if (windowClass_) return;
  WNDCLASSA windowClass{};
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &TWin32WSCustomForm::WindowProc;
  windowClass.hInstance = instance_;
  windowClass.hIcon = LoadIconA(instance_, "MAINICON");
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
  windowClass_ = atom;
}

void TWin32WidgetSet::AppInit(const std::string& title) {
  RegisterWindowClass();
  if (appWindow_) {
    SetWindowTextA(appWindow_, title.c_str());
    return;
  }
  appWindow_ = CreateAppWindow(title);
  RethrowCapturedException();
}
