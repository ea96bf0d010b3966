// The widget set's colours, its window table and the application window's roles.
#include "widgetset/x11/x11_widgetset.h"

#include <bit>

#include "rtl/x11/xlib_drawing.h"
#include "widgetset/x11/x11_window.h"

namespace {

// Windows' default system colours, by system colour index, as plain RGB; X11 has no system
// colours of its own that these could follow.
constexpr TColor kSystemColors[] = {
    RGBToColor(200, 200, 200),  // scroll bar
    RGBToColor(0, 0, 0),        // desktop
    RGBToColor(153, 180, 209),  // active caption
    RGBToColor(191, 205, 219),  // inactive caption
    RGBToColor(240, 240, 240),  // menu
    RGBToColor(255, 255, 255),  // window
    RGBToColor(100, 100, 100),  // window frame
    RGBToColor(0, 0, 0),        // menu text
    RGBToColor(0, 0, 0),        // window text
    RGBToColor(0, 0, 0),        // caption text
    RGBToColor(180, 180, 180),  // active border
    RGBToColor(244, 247, 252),  // inactive border
    RGBToColor(171, 171, 171),  // application workspace
    RGBToColor(0, 120, 215),    // highlight
    RGBToColor(255, 255, 255),  // highlight text
    RGBToColor(240, 240, 240),  // button face
    RGBToColor(160, 160, 160),  // button shadow
    RGBToColor(109, 109, 109),  // grey text
    RGBToColor(0, 0, 0),        // button text
    RGBToColor(0, 0, 0),        // inactive caption text
    RGBToColor(255, 255, 255),  // button highlight
    RGBToColor(105, 105, 105),  // 3D dark shadow
    RGBToColor(227, 227, 227),  // 3D light
    RGBToColor(0, 0, 0),        // tooltip text
    RGBToColor(255, 255, 225),  // tooltip background
    RGBToColor(0, 0, 0),        // (unused index)
    RGBToColor(0, 102, 204),    // hot-tracked item
    RGBToColor(185, 209, 234),  // active caption gradient
    RGBToColor(215, 228, 242),  // inactive caption gradient
    RGBToColor(0, 120, 215),    // menu highlight
    RGBToColor(240, 240, 240),  // menu bar
};

unsigned long PlaceChannel(unsigned long mask, unsigned value8) {
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long value = bits >= 8 ? static_cast<unsigned long>(value8) << (bits - 8)
                                        : static_cast<unsigned long>(value8) >> (8 - bits);
  return value << shift;
}

}  // namespace

TColor TX11WidgetSet::ResolveColor(TColor color) {
  if (!IsSystemColor(color)) return color & 0xFFFFFFu;
  const TColor index = color & 0xFFu;
  if (index < std::size(kSystemColors)) return kSystemColors[index];
  return clBlack;
}

unsigned long TX11WidgetSet::PixelOf(TColor color) {
  RequireDisplay();
  const TColor rgb = ResolveColor(color);
  const unsigned r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  if (visual_->c_class == TrueColor || visual_->c_class == DirectColor)
    return PlaceChannel(visual_->red_mask, r) | PlaceChannel(visual_->green_mask, g) |
           PlaceChannel(visual_->blue_mask, b);
  // A colour-mapped screen: the server finds the nearest shared colour cell.
  return xlib::AllocSharedColor(display_, screen_, r, g, b);
}

TX11Window* TX11WidgetSet::FindWindow(Window window) const {
  auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : found->second.get();
}

void TX11WidgetSet::DispatchEvent(XEvent& event, bool modal) {
  TX11Window* record = FindWindow(event.xany.window);
  if (!record) return;
  ++dispatchDepth_;
  record->HandleEvent(event, modal);
  if (--dispatchDepth_ == 0) destroyedDuringDispatch_.clear();
}

void TX11WidgetSet::AppMinimize(THandle mainWindow, int, int, int) {
  // The window manager keeps the iconified window and its entry in task lists itself, so the
  // application window (never mapped on X11) has no part in it: the main window is iconified,
  // which keeps its place, size and content for the restore.
  TX11Window* record = FindWindow(static_cast<Window>(mainWindow));
  if (!record) return;
  XIconifyWindow(display_, record->XWindow(), screen_);
  XFlush(display_);
}

void TX11WidgetSet::AppRestore(THandle mainWindow) {
  TX11Window* record = FindWindow(static_cast<Window>(mainWindow));
  if (!record) return;
  // Mapping an iconic window restores it; the activation request then raises and focuses it.
  XMapRaised(display_, record->XWindow());
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = record->XWindow();
  event.xclient.message_type = atoms_.NetActiveWindow;
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // the request comes from an application
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, root_, xlib::kFalse, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(display_);
}
