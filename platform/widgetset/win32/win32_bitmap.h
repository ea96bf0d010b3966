// TWin32Bitmap: the native image that the Win32 binding makes from a bitmap's shared image
// record. The pixels are copied once into a device-independent bitmap section, kept in the
// record's native slot, and copied to the screen from there on every paint: no conversion or
// decoding happens per paint.
#pragma once

#include <cstdint>

#include "classes/geometry.h"
#include "rtl/win32/win32_api.h"

class TBitmapImage;

class TWin32Bitmap {
 public:
  // The section made from the image's pixels. `Transparent` tells whether any pixel has alpha
  // 0: such an image is kept premultiplied and drawn with alpha blending, every other one is
  // copied with BitBlt.
  HBITMAP Section = nullptr;
  bool Transparent = false;

  // The native image of `image`, made on first use and kept in the record; null for an empty
  // image, or when Windows cannot make the section.
  static TWin32Bitmap* Of(TBitmapImage& image);
  // Releases a native image kept in a record's slot (the record's release function).
  static void Release(uintptr_t handle);
  // Draws the part `area` of `image`, whose top-left is at (x, y) in `dc`'s coordinates; `area`
  // is in the same coordinates, not empty and inside the image. `memoryDC` is a memory device
  // context the caller keeps for the paint.
  static void Draw(HDC dc, HDC memoryDC, int x, int y, TBitmapImage& image, const TRect& area);

  // A 32-bit top-down device-independent bitmap: rows top first, each pixel 0x00RRGGBB in
  // memory order B, G, R, X. That is exactly the image record's 0xAARRGGBB layout, so the
  // pixels need no conversion, only a copy.
  static BITMAPINFO TopDownInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
  }
};
