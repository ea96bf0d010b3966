#include "widgetset/win32/win32_window.h"

#include <memory>
#include <string>

#include "rtl/exceptions.h"
#include "widgetset/win32/win32_canvas.h"
#include "widgetset/win32/win32_widgetset.h"

namespace {

// A callback into a control runs inside Windows' message dispatch, which a C++ exception
// must not unwind: it is caught here and handed to the widget set, which rethrows it once the
// system has returned (in the run-loop step, or at the end of the operation that caused it).
template <typename Callback>
void CallTarget(TWin32WindowInfo* info, Callback&& callback) {
  try {
    callback();
  } catch (...) {
    info->WidgetSet->CaptureException(std::current_exception());
  }
}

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
            CallTarget(info, [&] { widgetSet->AppRestore(reinterpret_cast<THandle>(main)); });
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
        CallTarget(info, [&] { target->WSPaint(canvas); });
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
          CallTarget(info, [&] { target->WSClientResized(width, height); });
        }
      }
      return 0;
    case WM_MOVE:
      if (target && !IsIconic(window)) {
        // WM_MOVE reports the client area's corner; the form's Left and Top are the outer one.
        RECT bounds;
        if (GetWindowRect(window, &bounds)) {
          CallTarget(info, [&] { target->WSMoved(bounds.left, bounds.top); });
        }
      }
      return 0;
    case WM_CLOSE:
      // Windows would destroy the window; the form decides what closing means instead.
      if (target) CallTarget(info, [&] { target->WSCloseRequest(); });
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        // The form minimises through the application window (AppMinimize), not by itself.
        if (target) CallTarget(info, [&] { target->WSMinimizeRequest(); });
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

  HWND window = CreateWindowExA(0, MAKEINTATOM(widgetSet.WindowClass()), params.Caption.c_str(),
                                style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                owner, nullptr, widgetSet.Instance(), info.get());
  if (!window) {
    const DWORD error = GetLastError();
    // Once attached, the record went with the window's WM_NCDESTROY.
    if (info->Attached) static_cast<void>(info.release());
    throw Exception("failed to create win32 control, error: " + std::to_string(error));
  }
  static_cast<void>(info.release());

  // The form's big icon, from the executable's resources when it has one named so.
  if (HICON icon = LoadIconA(widgetSet.Instance(), "MAINICON")) {
    SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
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
      info->Attached = true;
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
