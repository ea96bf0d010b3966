#include "widgetset/win32/win32_canvas.h"

#include <algorithm>

#include "widgetset/win32/win32_bitmap.h"

COLORREF Win32ResolveColor(TColor color) {
  if (IsSystemColor(color)) return GetSysColor(static_cast<int>(color & 0xFFu));
  return static_cast<COLORREF>(color & 0x00FFFFFFu);
}

namespace {

TRect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

TRect Intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  if (r.IsEmpty()) return {};
  return r;
}

}  // namespace

TWin32Canvas::TWin32Canvas(HDC dc, const RECT& paintRect)
    : dc_(dc), paintRect_(FromRECT(paintRect)), clip_(FromRECT(paintRect)) {}

TWin32Canvas::~TWin32Canvas() {
  if (imageDC_) {
    SelectObject(imageDC_, imageDCDefault_);
    DeleteDC(imageDC_);
  }
}

void TWin32Canvas::FillRect(const TRect& rect, TColor color) {
  const TRect moved{rect.Left + origin_.X, rect.Top + origin_.Y, rect.Right + origin_.X,
                    rect.Bottom + origin_.Y};
  const TRect visible = Intersect(moved, clip_);
  if (visible.IsEmpty()) return;
  // The device context's own brush takes any colour without a brush object per fill.
  const RECT r{visible.Left, visible.Top, visible.Right, visible.Bottom};
  SetDCBrushColor(dc_, Win32ResolveColor(color));
  ::FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void TWin32Canvas::DrawImage(int x, int y, TBitmapImage& image) {
  if (clip_.IsEmpty()) return;
  if (!imageDC_) {
    imageDC_ = CreateCompatibleDC(dc_);
    // Remember the memory context's own bitmap, to put it back before the context goes.
    if (imageDC_) imageDCDefault_ = GetCurrentObject(imageDC_, OBJ_BITMAP);
  }
  const RECT visible{clip_.Left, clip_.Top, clip_.Right, clip_.Bottom};
  TWin32Bitmap::Draw(dc_, imageDC_, x + origin_.X, y + origin_.Y, image, visible);
}

void TWin32Canvas::SetOriginAndClip(TPoint origin, const TRect& clip) {
  origin_ = origin;
  // Never wider than the region being repainted: Windows would not draw outside it anyway.
  clip_ = Intersect(clip, paintRect_);
}

TRect TWin32Canvas::PaintRect() const { return paintRect_; }
