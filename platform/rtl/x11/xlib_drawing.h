// Drawing shared by the windows that the platform paints itself with core X fonts: the
// run-time's "Error" box and the binding's prompt dialog. It lives with the run-time, below the
// widget set, as the box must work without the widget set.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/x11/xlib_api.h"

namespace xlib {

// At most this many characters of one line are measured or drawn; no screen shows more, and a
// core text request carries a 16-bit length.
constexpr size_t kMaxDrawnChars = 4096;

// The width of `text` in `font`. Without any font the text cannot be drawn, but a layout still
// follows its length, at 7 pixels a character.
inline int TextWidth(XFontStruct* font, std::string_view text) {
  const int length = static_cast<int>(std::min(text.size(), kMaxDrawnChars));
  return font ? XTextWidth(font, text.data(), length) : length * 7;
}

// The height of one line of text: the font's ascent and descent, or 14 pixels without a font.
inline int LineHeight(const XFontStruct* font) { return font ? font->ascent + font->descent : 14; }

// The height of a push button beside text lines `lineHeight` high.
inline int ButtonHeight(int lineHeight) { return std::max(23, lineHeight + 10); }

// Draws `lines` one below the other, `lineHeight` apart, the first one's top at (left, top),
// with the GC's font and foreground. A line whose top would be below `bottom` ends the drawing.
inline void DrawLines(Display* display, Drawable drawable, GC gc, const XFontStruct* font,
                      const std::vector<std::string>& lines, int left, int top, int lineHeight,
                      int bottom) {
  int lineTop = top;
  for (const std::string& line : lines) {
    if (lineTop > bottom) break;
    XDrawString(display, drawable, gc, left, lineTop + font->ascent, line.data(),
                static_cast<int>(std::min(line.size(), kMaxDrawnChars)));
    lineTop += lineHeight;
  }
}

// How a push button looks: its face, a frame `BorderWidth` pixels wide (nested 1-pixel
// rectangles) and the colour of its label.
struct TPushButtonLook {
  unsigned long Face = 0;
  unsigned long Border = 0;
  int BorderWidth = 1;
  unsigned long Text = 0;
};

// Paints a push button at (left, top), `width` x `height`, with `label` centred on it; the
// label is left out when there is no font.
inline void DrawPushButton(Display* display, Drawable drawable, GC gc, XFontStruct* font, int left,
                           int top, int width, int height, std::string_view label,
                           const TPushButtonLook& look) {
  XSetForeground(display, gc, look.Face);
  XFillRectangle(display, drawable, gc, left, top, static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
  XSetForeground(display, gc, look.Border);
  for (int i = 0; i < look.BorderWidth; ++i)
    XDrawRectangle(display, drawable, gc, left + i, top + i,
                   static_cast<unsigned>(width - 1 - 2 * i),
                   static_cast<unsigned>(height - 1 - 2 * i));
  if (!font) return;
  const int labelWidth = TextWidth(font, label);
  XSetFont(display, gc, font->fid);
  XSetForeground(display, gc, look.Text);
  XDrawString(display, drawable, gc, left + (width - labelWidth) / 2,
              top + (height + font->ascent - font->descent) / 2, label.data(),
              static_cast<int>(std::min(label.size(), kMaxDrawnChars)));
}

// The pixel of the colour (red, green, blue), 8 bits each, from the screen's default colour
// map: the nearest shared cell the server finds, or white or black by brightness when the map
// has no room left.
inline unsigned long AllocSharedColor(Display* display, int screen, unsigned red, unsigned green,
                                      unsigned blue) {
  XColor cell{};
  cell.red = static_cast<unsigned short>(red * 257);
  cell.green = static_cast<unsigned short>(green * 257);
  cell.blue = static_cast<unsigned short>(blue * 257);
  cell.flags = DoRed | DoGreen | DoBlue;
  if (XAllocColor(display, DefaultColormap(display, screen), &cell)) return cell.pixel;
  return (red + green + blue) / 3 >= 128 ? WhitePixel(display, screen)
                                         : BlackPixel(display, screen);
}

}  // namespace xlib
