// Image upload and the paint canvas.
#include "widgetset/x11/x11_bitmap.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <unordered_map>

#include "graphics/bitmap.h"
#include "widgetset/x11/x11_widgetset.h"

namespace {

// The release function kept with an image's native handle. The image may outlive the widget
// set's connection (or meet a different widget set in tests); the pixmaps then went with their
// connection and only the record is freed.
void ReleaseX11Image(uintptr_t handle) {
  auto* record = reinterpret_cast<TX11ImageHandle*>(handle);
  if (!record) return;
  auto* widgetSet = dynamic_cast<TX11WidgetSet*>(WidgetSet);
  Display* display = widgetSet ? widgetSet->XDisplay() : nullptr;
  if (display && record->OnDisplay == display) {
    XFreePixmap(display, record->Image);
    if (record->Mask) XFreePixmap(display, record->Mask);
  }
  delete record;
}

// Frees an XImage whose data the caller owns (or that has none) without freeing that data.
void DestroyImageHeader(XImage* image) {
  image->data = nullptr;
  XDestroyImage(image);
}

// Makes the pixmaps for `image` on the widget set's display; the caller keeps the result in the
// image's native handle. Null when the image cannot live on the server.
TX11ImageHandle* UploadImage(TX11WidgetSet& widgetSet, const TBitmapImage& image) {
  const int width = image.Width();
  const int height = image.Height();
  const uint32_t* pixels = image.Pixels();
  // A pixmap's sides are 16-bit values; a larger image cannot live on the server.
  if (width <= 0 || height <= 0 || !pixels || width > 32767 || height > 32767) return nullptr;
  Display* display = widgetSet.XDisplay();
  Visual* visual = widgetSet.XVisual();
  const int depth = widgetSet.XDepth();

  XImage* ximage = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (!ximage) return nullptr;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // The common server stores 8-bit red, green and blue in a 32-bit pixel exactly as the
  // image's 0xAARRGGBB values do (the server ignores the top byte): the pixels go as they are,
  // in this machine's byte order, and Xlib swaps them when the server's order differs.
  const bool sameLayout = visual->c_class == TrueColor && visual->red_mask == 0xFF0000 &&
                          visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF &&
                          ximage->bits_per_pixel == 32 && ximage->bytes_per_line == width * 4;
  if (sameLayout) {
    ximage->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    // Xlib only reads the data of an image it sends.
    ximage->data = const_cast<char*>(reinterpret_cast<const char*>(pixels));
  } else {
    ximage->data = static_cast<char*>(
        std::malloc(static_cast<size_t>(ximage->bytes_per_line) * static_cast<size_t>(height)));
    if (!ximage->data) {
      DestroyImageHeader(ximage);
      return nullptr;
    }
    // Other layouts are rare (16-bit or colour-mapped screens); each distinct colour is
    // looked up once, as a colour-mapped screen answers through the server.
    std::unordered_map<uint32_t, unsigned long> known;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t argb =
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] &
            0xFFFFFFu;
        auto [slot, fresh] = known.try_emplace(argb, 0);
        if (fresh)
          slot->second = widgetSet.PixelOf(RGBToColor(static_cast<uint8_t>(argb >> 16),
                                                      static_cast<uint8_t>(argb >> 8),
                                                      static_cast<uint8_t>(argb)));
        const unsigned long pixel = slot->second;
        XPutPixel(ximage, x, y, pixel);
      }
    }
  }

  widgetSet.BeginErrorTrap();
  const Pixmap pixmap = XCreatePixmap(display, widgetSet.XRoot(), static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), static_cast<unsigned>(depth));
  // Xlib cuts an image larger than one request into strips by itself.
  XPutImage(display, pixmap, widgetSet.PaintGC(), ximage, 0, 0, 0, 0, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
  if (sameLayout) ximage->data = nullptr;
  XDestroyImage(ximage);

  // Transparent pixels become a clip mask, so that drawing leaves what is below them.
  Pixmap mask = 0;
  const bool anyTransparent =
      std::any_of(pixels, pixels + count, [](uint32_t p) { return (p >> 24) == 0; });
  if (anyTransparent) {
    XImage* bits = XCreateImage(display, visual, 1, XYBitmap, 0, nullptr,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 8, 0);
    if (bits) {
      bits->data = static_cast<char*>(
          std::calloc(static_cast<size_t>(bits->bytes_per_line), static_cast<size_t>(height)));
      if (bits->data) {
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x)
            if ((pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                        static_cast<size_t>(x)] >>
                 24) != 0)
              XPutPixel(bits, x, y, 1);
        mask = XCreatePixmap(display, widgetSet.XRoot(), static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 1);
        XGCValues values{};
        values.foreground = 1;
        values.background = 0;
        GC maskGC = XCreateGC(display, mask, GCForeground | GCBackground, &values);
        XPutImage(display, mask, maskGC, bits, 0, 0, 0, 0, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
        XFreeGC(display, maskGC);
        XDestroyImage(bits);  // frees the data too
      } else {
        DestroyImageHeader(bits);
      }
    }
  }
  if (widgetSet.EndErrorTrap() != 0) {
    // The server could not hold the image (out of memory, most likely): it is not drawn.
    XFreePixmap(display, pixmap);
    if (mask) XFreePixmap(display, mask);
    return nullptr;
  }
  return new TX11ImageHandle{display, pixmap, mask};
}

}  // namespace

// --- the canvas ---

TX11Canvas::TX11Canvas(TX11WidgetSet& widgetSet, Window window, const TRect& paintRect)
    : widgetSet_(widgetSet), window_(window), paintRect_(paintRect), clip_(paintRect) {}

void TX11Canvas::SetOriginAndClip(TPoint origin, const TRect& clip) {
  origin_ = origin;
  clip_ = Intersect(clip, paintRect_);
}

void TX11Canvas::FillRect(const TRect& rect, TColor color) {
  const TRect area = MoveAndClip(rect, origin_, clip_);
  if (area.IsEmpty()) return;
  Display* display = widgetSet_.XDisplay();
  GC gc = widgetSet_.PaintGC();
  XSetForeground(display, gc, widgetSet_.PixelOf(color));
  XFillRectangle(display, window_, gc, area.Left, area.Top, static_cast<unsigned>(area.Width()),
                 static_cast<unsigned>(area.Height()));
}

void TX11Canvas::DrawImage(int x, int y, TBitmapImage& image) {
  if (image.Width() <= 0 || image.Height() <= 0 || !image.Pixels()) return;
  auto* handle = reinterpret_cast<TX11ImageHandle*>(image.NativeHandle());
  if (!handle || handle->OnDisplay != widgetSet_.XDisplay()) {
    handle = UploadImage(widgetSet_, image);
    if (!handle) return;
    image.SetNativeHandle(reinterpret_cast<uintptr_t>(handle), ReleaseX11Image);
  }
  // The image's corner in client coordinates, in 64 bits like the cut that follows.
  const long long imageLeft = static_cast<long long>(origin_.X) + x;
  const long long imageTop = static_cast<long long>(origin_.Y) + y;
  const TRect area =
      ClipEdges(imageLeft, imageTop, imageLeft + image.Width(), imageTop + image.Height(), clip_);
  if (area.IsEmpty()) return;
  Display* display = widgetSet_.XDisplay();
  GC gc = widgetSet_.PaintGC();
  if (handle->Mask) {
    XSetClipMask(display, gc, handle->Mask);
    XSetClipOrigin(display, gc, static_cast<int>(imageLeft), static_cast<int>(imageTop));
  }
  XCopyArea(display, handle->Image, window_, gc, static_cast<int>(area.Left - imageLeft),
            static_cast<int>(area.Top - imageTop), static_cast<unsigned>(area.Width()),
            static_cast<unsigned>(area.Height()), area.Left, area.Top);
  if (handle->Mask) {
    XSetClipMask(display, gc, xlib::kNone);
    XSetClipOrigin(display, gc, 0, 0);
  }
}
