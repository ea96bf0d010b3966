// TWin32WSCustomForm: the form windows of the Win32 binding, and the one window procedure that
// every window of the platform's window class runs (form windows and the application window).
#pragma once

#include "rtl/win32/win32_api.h"
#include "widgetset/widgetset.h"

class TWin32WidgetSet;

enum class TWin32WindowKind { wkApplication, wkForm };

// What the window procedure knows about one window of the platform's class. It is handed to
// CreateWindowExA, attached to the window in WM_NCCREATE and freed in WM_NCDESTROY.
struct TWin32WindowInfo {
  TWin32WindowKind Kind = TWin32WindowKind::wkForm;
  TWin32WidgetSet* WidgetSet = nullptr;
  // The control the window reports to; cleared before the window is destroyed, so that no
  // callback reaches a control that is going away.
  TWSWindowTarget* Target = nullptr;
  // The window's accelerator table, when it has one (the message loop asks it first).
  HACCEL Accelerators = nullptr;
  // While the window is being created, the creator's flag that WM_NCCREATE sets when it
  // attaches the record: from then on the window frees it, even when the creation fails. The
  // flag lives outside the record, so that the creator can still read it after a failure.
  bool* AttachedFlag = nullptr;
};

class TWin32WSCustomForm {
 public:
  // Creates a form window, hidden, at the system's default place and size, owned by the
  // application window when `params` asks for it. Raises "failed to create win32 control,
  // error: N" when Windows refuses.
  static HWND CreateHandle(TWin32WidgetSet& widgetSet, TWSWindowTarget* target,
                           const TFormWindowParams& params);
  // Places the outer top-left corner at (left, top) with a client area of the given size.
  static void SetBounds(HWND window, int left, int top, int clientWidth, int clientHeight);
  // The record of a window of the platform's class, or null for any other window.
  static TWin32WindowInfo* Info(HWND window, ATOM windowClass);
  // The window procedure of the platform's window class.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
