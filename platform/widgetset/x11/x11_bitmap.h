// Drawing on X11: the canvas a form window paints with, and the server-side copy of a bitmap's
// image. An image is uploaded once, on its first drawing, into a pixmap that its record keeps
// as its native handle; every later painting copies from that pixmap on the server, so nothing
// is converted or sent again per paint.
#pragma once

#include "classes/geometry.h"
#include "rtl/x11/xlib_api.h"
#include "widgetset/widgetset.h"

class TX11WidgetSet;

// The native handle kept in a TBitmapImage: the pixmaps made from its pixels on one display.
struct TX11ImageHandle {
  Display* OnDisplay = nullptr;
  Pixmap Image = 0;
  Pixmap Mask = 0;  // the opaque pixels as a 1-bit mask; 0 when every pixel is opaque
};

class TX11Canvas final : public TWSCanvas {
 public:
  // Paints `window` inside `paintRect` (client coordinates), the area the server exposed.
  TX11Canvas(TX11WidgetSet& widgetSet, Window window, const TRect& paintRect);
  TX11Canvas(const TX11Canvas&) = delete;
  TX11Canvas& operator=(const TX11Canvas&) = delete;

  void FillRect(const TRect& rect, TColor color) override;
  void DrawImage(int x, int y, TBitmapImage& image) override;
  void SetOriginAndClip(TPoint origin, const TRect& clip) override;
  TRect PaintRect() const override { return paintRect_; }

 private:
  TX11WidgetSet& widgetSet_;
  Window window_;
  TRect paintRect_;
  TPoint origin_{};
  // The clip in client coordinates, never wider than the paint rectangle. Every request is cut
  // to it here rather than by the server, as X coordinates are 16-bit values and a large
  // rectangle would wrap.
  TRect clip_;
};
