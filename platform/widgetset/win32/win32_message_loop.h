// TWin32MessageLoop: one pass over the thread's pending messages, and the wait for new input.
#pragma once

#include "rtl/win32/win32_api.h"

class TWin32WidgetSet;

class TWin32MessageLoop {
 public:
  // Handles every pending message without waiting: a message for a window that has an
  // accelerator table goes to the table first; otherwise, or when the table does not take it,
  // it is translated and dispatched. An exception that a window callback raised during a
  // dispatch is rethrown right after it, so the run-loop step sees it.
  static void ProcessMessages(TWin32WidgetSet& widgetSet);
  // Blocks until new input arrives.
  static void WaitForMessage();
};
