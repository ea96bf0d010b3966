// Minimising and restoring through the application window, the screen and its colours, the
// form-window operations and the prompt dialog.
#include "widgetset/win32/win32_widgetset.h"

#include "widgetset/win32/win32_canvas.h"
#include "widgetset/win32/win32_prompt_dialog.h"
#include "widgetset/win32/win32_window.h"

namespace {

HWND AsHWND(THandle window) { return reinterpret_cast<HWND>(window); }

}  // namespace

void TWin32WidgetSet::AppMinimize(THandle mainWindow, int left, int top, int width) {
  if (!appWindow_) return;
  // The application window takes the main window's place and width with no height, so that
  // the system's minimise animation starts from the form; then the form is hidden and the
  // application window, which bears the taskbar button, is minimised in its stead.
  SetWindowPos(appWindow_, nullptr, left, top, width, 0,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  if (mainWindow) ::ShowWindow(AsHWND(mainWindow), SW_HIDE);
  ::ShowWindow(appWindow_, SW_MINIMIZE);
  RethrowCapturedException();
}

void TWin32WidgetSet::AppRestore(THandle mainWindow) {
  if (appWindow_) ::ShowWindow(appWindow_, SW_RESTORE);
  if (HWND main = AsHWND(mainWindow)) {
    // The form comes back at the place and size it had when it was hidden.
    ::ShowWindow(main, SW_SHOW);
    if (IsWindowEnabled(main)) {
      SetForegroundWindow(main);
      SetActiveWindow(main);
    }
  }
  RethrowCapturedException();
}

int TWin32WidgetSet::ScreenPixelsPerInch() {
  HDC dc = GetDC(nullptr);
  if (!dc) return 96;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

TColor TWin32WidgetSet::ResolveColor(TColor color) {
  return static_cast<TColor>(Win32ResolveColor(color));
}

THandle TWin32WidgetSet::CreateFormWindow(TWSWindowTarget* target,
                                          const TFormWindowParams& params) {
  RegisterWindowClass();
  HWND window = TWin32WSCustomForm::CreateHandle(*this, target, params);
  // The first form window is the main one: the application window's close and restore go to
  // it.
  if (!mainWindow_) mainWindow_ = window;
  try {
    // Creation sends WM_SIZE and WM_MOVE; what the control raised there surfaces here, and
    // the window it would never learn about goes first.
    RethrowCapturedException();
  } catch (...) {
    DestroyWindow(reinterpret_cast<THandle>(window));
    throw;
  }
  return reinterpret_cast<THandle>(window);
}

void TWin32WidgetSet::DestroyWindow(THandle window) {
  HWND hwnd = AsHWND(window);
  if (!hwnd || !IsWindow(hwnd)) return;
  // The control is going away: no callback may reach it from the destruction's messages.
  if (TWin32WindowInfo* info = TWin32WSCustomForm::Info(hwnd, windowClass_)) info->Target = nullptr;
  ::DestroyWindow(hwnd);
}

void TWin32WidgetSet::FormWindowDestroyed(HWND window) {
  if (window == mainWindow_) mainWindow_ = nullptr;
}

void TWin32WidgetSet::SetFormBounds(THandle window, int left, int top, int clientWidth,
                                    int clientHeight) {
  TWin32WSCustomForm::SetBounds(AsHWND(window), left, top, clientWidth, clientHeight);
  RethrowCapturedException();
}

void TWin32WidgetSet::ShowWindow(THandle window, bool visible, TWindowState state) {
  HWND hwnd = AsHWND(window);
  if (!hwnd) return;
  if (visible) {
    int command = SW_SHOW;
    if (state == TWindowState::wsMaximized) command = SW_SHOWMAXIMIZED;
    if (state == TWindowState::wsMinimized) command = SW_SHOWMINIMIZED;
    ::ShowWindow(hwnd, command);
    // The application window bears the taskbar button while an owned form shows; it is shown
    // without taking the activation from the form.
    if (appWindow_ && GetWindow(hwnd, GW_OWNER) == appWindow_ && !IsWindowVisible(appWindow_)) {
      ::ShowWindow(appWindow_, SW_SHOWNOACTIVATE);
    }
  } else {
    ::ShowWindow(hwnd, SW_HIDE);
    // Hiding the main form hides the program's taskbar button with it.
    if (hwnd == mainWindow_ && appWindow_ && IsWindowVisible(appWindow_)) {
      ::ShowWindow(appWindow_, SW_HIDE);
    }
  }
  RethrowCapturedException();
}

void TWin32WidgetSet::SetCaption(THandle window, const std::string& caption) {
  if (HWND hwnd = AsHWND(window)) SetWindowTextA(hwnd, caption.c_str());
}

void TWin32WidgetSet::Invalidate(THandle window) {
  if (HWND hwnd = AsHWND(window)) InvalidateRect(hwnd, nullptr, FALSE);
}

void TWin32WidgetSet::SetScrollInfo(THandle window, TScrollBarKind bar, int rangeMax, int page,
                                    int position, bool visible) {
  HWND hwnd = AsHWND(window);
  if (!hwnd) return;
  const int kind = bar == TScrollBarKind::sbHorizontal ? SB_HORZ : SB_VERT;
  const LONG_PTR styleBit = bar == TScrollBarKind::sbHorizontal ? WS_HSCROLL : WS_VSCROLL;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = rangeMax < 0 ? 0 : rangeMax;
  info.nPage = page < 0 ? 0u : static_cast<UINT>(page);
  info.nPos = position;
  // Windows shows a standard scroll bar by itself as soon as its range allows scrolling, and
  // hides it when it does not; the visibility is set around that, and only when it changes,
  // since showing or hiding one recomputes the window's frame.
  if (visible) {
    if (!(GetWindowLongPtrA(hwnd, GWL_STYLE) & styleBit)) ShowScrollBar(hwnd, kind, TRUE);
    ::SetScrollInfo(hwnd, kind, &info, FALSE);
  } else {
    ::SetScrollInfo(hwnd, kind, &info, FALSE);
    if (GetWindowLongPtrA(hwnd, GWL_STYLE) & styleBit) ShowScrollBar(hwnd, kind, FALSE);
  }
  RethrowCapturedException();
}

TModalResult TWin32WidgetSet::PromptDialog(const std::string& caption, const std::string& text,
                                           TMsgDlgType type) {
  // Over the active window of the program when there is one, else over the application window.
  HWND owner = GetActiveWindow();
  if (!owner) owner = appWindow_;
  return TWin32PromptDialog::Execute(*this, instance_, owner, caption, text, type);
}
