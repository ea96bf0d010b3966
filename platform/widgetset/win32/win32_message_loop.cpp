#include "widgetset/win32/win32_message_loop.h"

#include "widgetset/win32/win32_widgetset.h"
#include "widgetset/win32/win32_window.h"

void TWin32MessageLoop::ProcessMessages(TWin32WidgetSet& widgetSet) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Nothing in the platform posts WM_QUIT; the application ends by its own terminated flag.
    if (message.message == WM_QUIT) continue;
    const TWin32WindowInfo* info = TWin32WSCustomForm::Info(message.hwnd, widgetSet.WindowClass());
    if (info && info->Accelerators &&
        TranslateAcceleratorA(message.hwnd, info->Accelerators, &message)) {
      widgetSet.RethrowCapturedException();
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    widgetSet.RethrowCapturedException();
  }
}

void TWin32MessageLoop::WaitForMessage() { WaitMessage(); }
