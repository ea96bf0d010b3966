#include "widgetset/win32/win32_canvas.h"

#include "graphics/bitmap.h"
#include "widgetset/win32/win32_bitmap.h"

COLORREF Win32ResolveColor(TColor color) {
  if (IsSystemColor(color)) return GetSysColor(static_cast<int>(color & 0xFFu));
  return static_cast<COLORREF>(color & 0x00FFFFFFu);
}

namespace {

TRect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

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
  // Moved and cut in 64 bits, so that no origin and rectangle can overflow before the cut.
  const TRect visible = MoveAndClip(rect, origin_, clip_);
  if (visible.IsEmpty()) return;
  // The device context's own brush takes any colour without a brush object per fill.
  const RECT r{visible.Left, visible.Top, visible.Right, visible.Bottom};
  SetDCBrushColor(dc_, Win32ResolveColor(color));
  ::FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void TWin32Canvas::DrawImage(int x, int y, TBitmapImage& image) {
  // The image's corner in client coordinates and the part of it inside the clip, in 64 bits.
  const long long left = static_cast<long long>(origin_.X) + x;
  const long long top = static_cast<long long>(origin_.Y) + y;
  const TRect area = ClipEdges(left, top, left + image.Width(), top + image.Height(), clip_);
  if (area.IsEmpty()) return;
  if (!imageDC_) {
    imageDC_ = CreateCompatibleDC(dc_);
    // Remember the memory context's own bitmap, to put it back before the context goes.
    if (imageDC_) imageDCDefault_ = GetCurrentObject(imageDC_, OBJ_BITMAP);
  }
  // Some of the image is inside the clip, which lies in the client area, so the image's corner
  // is less than one image size away from it and fits in an int.
  TWin32Bitmap::Draw(dc_, imageDC_, static_cast<int>(left), static_cast<int>(top), image, area);
}

void TWin32Canvas::SetOriginAndClip(TPoint origin, const TRect& clip) {
  origin_ = origin;
  // Never wider than the region being repainted: Windows would not draw outside it anyway.
  clip_ = Intersect(clip, paintRect_);
}

TRect TWin32Canvas::PaintRect() const { return paintRect_; }
