// TWin32Canvas: painting into a window's paint device context, for the duration of one
// WM_PAINT. The origin is kept here and added to every coordinate, so that the clip rectangle
// and the paint rectangle stay in the window's client coordinates.
#pragma once

#include "widgetset/widgetset.h"
#include "rtl/win32/win32_api.h"

// A colour as Windows paints it: system colours resolved by GetSysColor, plain ones as they are.
COLORREF Win32ResolveColor(TColor color);

class TWin32Canvas final : public TWSCanvas {
 public:
  // `dc` and `paintRect` are BeginPaint's; the canvas does not own the device context.
  TWin32Canvas(HDC dc, const RECT& paintRect);
  ~TWin32Canvas() override;
  TWin32Canvas(const TWin32Canvas&) = delete;
  TWin32Canvas& operator=(const TWin32Canvas&) = delete;

  void FillRect(const TRect& rect, TColor color) override;
  void DrawImage(int x, int y, TBitmapImage& image) override;
  void SetOriginAndClip(TPoint origin, const TRect& clip) override;
  TRect PaintRect() const override;

 private:
  HDC dc_;
  TRect paintRect_;
  TPoint origin_;
  // The clip rectangle in client coordinates; drawing outside it or the paint rectangle is
  // skipped before it reaches the system.
  TRect clip_;
  // A memory device context for copying images, made on the first image of this paint.
  HDC imageDC_ = nullptr;
  HGDIOBJ imageDCDefault_ = nullptr;
};
