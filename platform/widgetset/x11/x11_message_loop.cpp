// The message loop: draining the event queue, waiting for input, running the run loop.
#include <poll.h>

#include "widgetset/x11/x11_widgetset.h"

void TX11WidgetSet::AppProcessMessages() {
  RequireDisplay();
  // XPending flushes the output buffer and reads what has arrived, without blocking.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    DispatchEvent(event, false);
    // A callback's exception ends this step; the events behind it wait for the next one.
    RethrowCapturedException();
  }
}

void TX11WidgetSet::AppWaitMessage() {
  RequireDisplay();
  if (XEventsQueued(display_, QueuedAfterFlush) > 0) return;
  pollfd connection{};
  connection.fd = ConnectionNumber(display_);
  connection.events = POLLIN;
  // A signal or a hang-up also ends the wait: the next step then reads (or finds the
  // connection gone) through Xlib.
  poll(&connection, 1, -1);
}

void TX11WidgetSet::AppRun(const std::function<void()>& runLoop) { runLoop(); }
