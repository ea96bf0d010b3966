#include "widgetset/win32/win32_bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/bitmap.h"

TWin32Bitmap* TWin32Bitmap::Of(TBitmapImage& image) {
  if (image.NativeHandle()) return reinterpret_cast<TWin32Bitmap*>(image.NativeHandle());
  const int width = image.Width();
  const int height = image.Height();
  const uint32_t* pixels = image.Pixels();
  if (width <= 0 || height <= 0 || !pixels) return nullptr;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);

  const BITMAPINFO info = TopDownInfo(width, height);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return nullptr;
  }
  auto* native = new (std::nothrow) TWin32Bitmap;
  if (!native) {
    DeleteObject(section);
    return nullptr;
  }
  native->Section = section;
  native->Transparent =
      std::any_of(pixels, pixels + count, [](uint32_t p) { return (p >> 24) == 0; });

  auto* out = static_cast<uint32_t*>(bits);
  if (!native->Transparent) {
    std::memcpy(out, pixels, count * sizeof(uint32_t));
  } else {
    // Alpha blending wants premultiplied colours; with alpha only 0 or 255 that means a
    // transparent pixel is all zero and an opaque one keeps its colour with alpha 255.
    for (size_t i = 0; i < count; ++i) {
      out[i] = (pixels[i] >> 24) == 0 ? 0u : (pixels[i] | 0xFF000000u);
    }
  }
  GdiFlush();
  image.SetNativeHandle(reinterpret_cast<uintptr_t>(native), &TWin32Bitmap::Release);
  return native;
}

void TWin32Bitmap::Release(uintptr_t handle) {
  auto* native = reinterpret_cast<TWin32Bitmap*>(handle);
  if (!native) return;
  if (native->Section) DeleteObject(native->Section);
  delete native;
}

void TWin32Bitmap::Draw(HDC dc, HDC memoryDC, int x, int y, TBitmapImage& image,
                        const TRect& area) {
  // Only the part of the image that can show is copied.
  TWin32Bitmap* native = Of(image);
  if (native && memoryDC) {
    HGDIOBJ previous = SelectObject(memoryDC, native->Section);
    if (!native->Transparent) {
      BitBlt(dc, area.Left, area.Top, area.Width(), area.Height(), memoryDC, area.Left - x,
             area.Top - y, SRCCOPY);
    } else {
      const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
      GdiAlphaBlend(dc, area.Left, area.Top, area.Width(), area.Height(), memoryDC, area.Left - x,
                    area.Top - y, area.Width(), area.Height(), blend);
    }
    SelectObject(memoryDC, previous);
    return;
  }
  // No section could be made (the system is out of resources): copy straight from the
  // record's pixels, which have the layout of a top-down device-independent bitmap.
  if (image.Pixels()) {
    const BITMAPINFO info = TopDownInfo(image.Width(), image.Height());
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.Left, area.Top, area.Right, area.Bottom);
    StretchDIBits(dc, x, y, image.Width(), image.Height(), 0, 0, image.Width(), image.Height(),
                  image.Pixels(), &info, DIB_RGB_COLORS, SRCCOPY);
    if (saved) RestoreDC(dc, saved);
  }
}
