// The one window procedure of the platform's class, for form windows and the application
// window, and the creation of both.
#include "widgetset/win32/win32_window.h"

#include <memory>
#include <string>
#include <utility>

#include "rtl/exceptions.h"
#include "widgetset/win32/win32_canvas.h"
#include "widgetset/win32/win32_widgetset.h"

namespace {

// Creates a window of the platform's class with `info` attached to it. Raises "failed to
// create win32 control, error: N" when Windows refuses.
HWND CreateWindowWithInfo(std::unique_ptr<TWin32WindowInfo> info, const std::string& text,
                          DWORD style, int x, int y, int width, int height, HWND owner) {
  const TWin32WidgetSet& widgetSet = *info->WidgetSet;
  bool attached = false;
  info->AttachedFlag = &attached;
  HWND window = CreateWindowExA(0, MAKEINTATOM(widgetSet.WindowClass()), text.c_str(), style, x, y,
                                width, height, owner, nullptr, widgetSet.Instance(), info.get());
  if (!window) {
    const DWORD error = GetLastError();
    // Once attached, the record went with the window's WM_NCDESTROY.
    if (attached) static_cast<void>(info.release());
    throw Exception("failed to create win32 control, error: " + std::to_string(error));
  }
  // The window exists, so its record does too; from now on the window frees it.
  info->AttachedFlag = nullptr;
  static_cast<void>(info.release());
  return window;
}

// Each callback into a control runs inside Windows' message dispatch, which a C++ exception
// must not unwind: CallCapturing hands it to the widget set, which rethrows it once the system
// has returned (in the run-loop step, or at the end of the operation that caused it), or passes
// it to the modal handling when a dialog's loop made the dispatch. The widget set and the
// target are read from the record before the call, as the callback may destroy the window and
// its record with it.
LRESULT AppWindowProc(TWin32WindowInfo* info, HWND window, UINT message, WPARAM wParam,
                      LPARAM lParam) {
  TWin32WidgetSet* widgetSet = info->WidgetSet;
  switch (message) {
    case WM_CLOSE:
      // Close in the taskbar button's menu: the main window decides, as if it were asked.
      if (HWND main = widgetSet->MainWindow()) SendMessageA(main, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_RESTORE:
          // The taskbar button of the minimised program: the main window comes back.
          if (HWND main = widgetSet->MainWindow()) {
            widgetSet->CallCapturing(
                [&] { widgetSet->AppRestore(reinterpret_cast<THandle>(main)); });
          } else {
            ::ShowWindow(window, SW_RESTORE);
          }
          return 0;
        case SC_MINIMIZE:
          // Minimising the program from its taskbar button goes the main window's way.
          if (HWND main = widgetSet->MainWindow()) {
            SendMessageA(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
          }
          return 0;
        case SC_MAXIMIZE:
        case SC_SIZE:
        case SC_MOVE:
          // Removed from the system menu: the application window has no size of its own.
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT FormWindowProc(TWin32WindowInfo* info, HWND window, UINT message, WPARAM wParam,
                       LPARAM lParam) {
  TWin32WidgetSet* widgetSet = info->WidgetSet;
  TWSWindowTarget* target = info->Target;
  switch (message) {
    case WM_ERASEBKGND:
      // Painting fills the whole region itself; erasing first would only make it flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (dc && target) {
        TWin32Canvas canvas(dc, paint.rcPaint);
        widgetSet->CallCapturing([&] { target->WSPaint(canvas); });
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_SIZE:
      // The main window is never minimised itself (the application window is), and a
      // minimised size of 0 x 0 must not become the form's size.
      if (wParam != SIZE_MINIMIZED) {
        // The class has no redraw-on-resize styles: a change of size repaints everything here.
        InvalidateRect(window, nullptr, FALSE);
        if (target) {
          const int width = LOWORD(lParam);
          const int height = HIWORD(lParam);
          widgetSet->CallCapturing([&] { target->WSClientResized(width, height); });
        }
      }
      return 0;
    case WM_MOVE:
      if (target && !IsIconic(window)) {
        // WM_MOVE reports the client area's corner; the form's Left and Top are the outer one.
        RECT bounds;
        if (GetWindowRect(window, &bounds)) {
          widgetSet->CallCapturing([&] { target->WSMoved(bounds.left, bounds.top); });
        }
      }
      return 0;
    case WM_CLOSE:
      // Windows would destroy the window; the form decides what closing means instead.
      if (target) widgetSet->CallCapturing([&] { target->WSCloseRequest(); });
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        // The form minimises through the application window (AppMinimize), not by itself.
        if (target) widgetSet->CallCapturing([&] { target->WSMinimizeRequest(); });
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

HWND TWin32WSCustomForm::CreateHandle(TWin32WidgetSet& widgetSet, TWSWindowTarget* target,
                                      const TFormWindowParams& params) {
  DWORD style = params.Sizeable ? WS_OVERLAPPEDWINDOW
                                : (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
  style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  HWND owner = params.OwnedByApplication ? widgetSet.AppHandle() : nullptr;

  auto info = std::make_unique<TWin32WindowInfo>();
  info->Kind = TWin32WindowKind::wkForm;
  info->WidgetSet = &widgetSet;
  info->Target = target;
  HWND window = CreateWindowWithInfo(std::move(info), params.Caption, style, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner);

  // The form's big icon, from the executable's resources when it has one named so.
  if (HICON icon = LoadIconA(widgetSet.Instance(), "MAINICON")) {
    SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  }
  return window;
}

HWND TWin32WidgetSet::CreateAppWindow(const std::string& title) {
  auto info = std::make_unique<TWin32WindowInfo>();
  info->Kind = TWin32WindowKind::wkApplication;
  info->WidgetSet = this;
  const DWORD style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  HWND window = CreateWindowWithInfo(std::move(info), title, style, 0, 0, 0, 0, nullptr);
  // The application window has no size of its own: its menu offers only Minimize, Restore
  // and Close.
  if (HMENU menu = GetSystemMenu(window, FALSE)) {
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
  }
  return window;
}

void TWin32WSCustomForm::SetBounds(HWND window, int left, int top, int clientWidth,
                                   int clientHeight) {
  // The frame is that of the border style: caption and sizing frame for a sizeable form,
  // without the box styles, no menu and no extended style. MoveWindow then puts the outer
  // corner exactly at (left, top), whatever sizes Windows gives the frame and caption.
  const LONG_PTR windowStyle = GetWindowLongPtrA(window, GWL_STYLE);
  DWORD frame = WS_CAPTION | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (windowStyle & WS_THICKFRAME) frame |= WS_THICKFRAME;
  RECT bounds{left, top, left + clientWidth, top + clientHeight};
  AdjustWindowRectEx(&bounds, frame, FALSE, 0);
  MoveWindow(window, left, top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
}

TWin32WindowInfo* TWin32WSCustomForm::Info(HWND window, ATOM windowClass) {
  if (!window || !windowClass) return nullptr;
  // Only windows of the platform's own class carry a record; others (buttons, system
  // dialogs) keep their own data in the same slot.
  if (static_cast<ATOM>(GetClassLongPtrA(window, GCW_ATOM)) != windowClass) return nullptr;
  return reinterpret_cast<TWin32WindowInfo*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT CALLBACK TWin32WSCustomForm::WindowProc(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    if (auto* info = static_cast<TWin32WindowInfo*>(create->lpCreateParams)) {
      if (info->AttachedFlag) *info->AttachedFlag = true;
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(info));
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }
  auto* info = reinterpret_cast<TWin32WindowInfo*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!info) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    if (info->Kind == TWin32WindowKind::wkForm) info->WidgetSet->FormWindowDestroyed(window);
    delete info;
    return DefWindowProcA(window, message, wParam, lParam);
  }
  if (info->Kind == TWin32WindowKind::wkApplication) {
    return AppWindowProc(info, window, message, wParam, lParam);
  }
  return FormWindowProc(info, window, message, wParam, lParam);
}
