// TX11Window: one form's top-level X window and what the binding knows about it. It turns the
// window's X events into the calls of its TWSWindowTarget.
#pragma once

#include "classes/geometry.h"
#include "rtl/x11/xlib_api.h"
#include "widgetset/widgetset.h"

class TX11WidgetSet;

class TX11Window {
 public:
  TX11Window(TX11WidgetSet& widgetSet, Window window, TWSWindowTarget* target, bool sizeable,
             int width, int height);

  Window XWindow() const { return window_; }

  // Places the frame's outer top-left corner at (left, top) with the given client size.
  void SetBounds(int left, int top, int clientWidth, int clientHeight);
  void Show(bool visible, TWindowState state);
  void Invalidate();
  void HandleEvent(XEvent& event, bool modal);
  // The X window is gone; no callback reaches the target any more, even from an event that is
  // being handled right now.
  void MarkDestroyed() { target_ = nullptr; }

 private:
  // Runs a target callback; an exception it raises is kept for the run-loop step to rethrow
  // (or, inside a dialog's loop, for the modal handling), as it must not unwind through the
  // binding's event dispatch.
  template <typename F>
  void Notify(F&& call);
  void Paint(TRect area);
  void ReadFrameExtents();
  // Works out the outer top-left corner from the client's place on the screen and the frame
  // extents, and reports it when it changed.
  void UpdatePlacement();
  void SetMaximizedState(bool maximized);

  TX11WidgetSet& widgetSet_;
  Window window_;
  TWSWindowTarget* target_;
  bool sizeable_;
  bool mapRequested_ = false;
  bool viewable_ = false;
  int clientWidth_;
  int clientHeight_;
  bool sizeReported_ = false;
  bool placementKnown_ = false;
  int outerLeft_ = 0;
  int outerTop_ = 0;
  // The left and top frame extents as the window manager published them.
  long frameLeft_ = 0;
  long frameTop_ = 0;
};
