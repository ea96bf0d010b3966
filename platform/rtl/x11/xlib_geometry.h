// Placement hints shared by every top-level window the platform makes on X11: the run-time's
// "Error" box, the binding's forms and its prompt dialog.
#pragma once

#include "rtl/x11/xlib_api.h"

namespace xlib {

// Marks position and size as the user's own choice, with north-west gravity, so that the
// window manager puts the frame's outer top-left corner at (left, top) and keeps the client
// area at width x height. A window that is not sizeable also gets that size as its minimum
// and maximum.
inline void SetPlacementHints(Display* display, Window window, int left, int top, int width,
                              int height, bool sizeable) {
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  hints->flags = USPosition | USSize | PWinGravity;
  hints->x = left;
  hints->y = top;
  hints->width = width;
  hints->height = height;
  hints->win_gravity = NorthWestGravity;
  if (!sizeable) {
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
  }
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
}

}  // namespace xlib
