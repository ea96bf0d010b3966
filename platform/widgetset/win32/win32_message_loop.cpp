// The message loop: one pass over the thread's pending messages, the wait for new input, and
// running the run loop.
#include "widgetset/win32/win32_widgetset.h"
#include "widgetset/win32/win32_window.h"

void TWin32WidgetSet::AppProcessMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Nothing in the platform posts WM_QUIT; the application ends by its own terminated flag.
    if (message.message == WM_QUIT) continue;
    // A message for a window that has an accelerator table goes to the table first; otherwise,
    // or when the table does not take it, it is translated and dispatched. What a window
    // callback raised meanwhile is rethrown right after, so the run-loop step sees it.
    const TWin32WindowInfo* info = TWin32WSCustomForm::Info(message.hwnd, windowClass_);
    if (info && info->Accelerators &&
        TranslateAcceleratorA(message.hwnd, info->Accelerators, &message)) {
      RethrowCapturedException();
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    RethrowCapturedException();
  }
  // PeekMessage delivers the messages that other threads and processes send before it looks
  // for posted ones, also in the call that finds none: what those raised ends this step too.
  RethrowCapturedException();
}

void TWin32WidgetSet::AppWaitMessage() {
  WaitMessage();
  // Sent messages may be delivered while the thread waits; the step that waited raises theirs.
  RethrowCapturedException();
}

void TWin32WidgetSet::AppRun(const std::function<void()>& runLoop) { runLoop(); }
