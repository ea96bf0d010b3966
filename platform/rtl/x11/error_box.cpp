// The run-time's "Error" box on X11: a plain box with the text and one OK button, no icon. It
// opens a display connection of its own and closes it before it returns, so that it works
// before the widget set exists, after it has been freed, and while its connection is busy.
#include "rtl/x11/error_box.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "rtl/x11/xlib_drawing.h"
#include "rtl/x11/xlib_geometry.h"

namespace rtl_platform {

namespace {

constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kMinWidth = 160;
constexpr const char* kCaption = "Error";
constexpr const char* kButtonLabel = "OK";

// Errors on the box's own connection (a font that is missing, a focus request that comes too
// early) change nothing about what it shows; they must not end the process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else if (c != '\r')
      lines.back().push_back(c);
  }
  // The report ends with an empty line; the box shows no empty rows below the text.
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

unsigned long Grey(Display* display, int screen, unsigned level) {
  return xlib::AllocSharedColor(display, screen, level, level, level);
}

void SetName(Display* display, Window window, const char* property, const std::string& text) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", xlib::kFalse);
  const Atom atom = XInternAtom(display, property, xlib::kFalse);
  XChangeProperty(display, window, atom, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

void RunBox(Display* display, const std::vector<std::string>& lines, void (*onMapped)()) {
  const int screen = DefaultScreen(display);
  XFontStruct* font = XLoadQueryFont(display, "fixed");
  const int lineHeight = xlib::LineHeight(font);
  int textW = 0;
  for (const std::string& line : lines) textW = std::max(textW, xlib::TextWidth(font, line));
  const int screenW = DisplayWidth(display, screen);
  const int screenH = DisplayHeight(display, screen);
  const int buttonH = xlib::ButtonHeight(lineHeight);
  const long textH = static_cast<long>(lines.size()) * lineHeight;
  const int width = std::min(std::max({textW + 2 * kMargin, kButtonWidth + 2 * kMargin, kMinWidth}),
                             std::max(kMinWidth, screenW));
  const int height =
      static_cast<int>(std::min<long>(textH + buttonH + 3 * kMargin, std::max(100, screenH)));
  const int left = std::max(0, (screenW - width) / 2);
  const int top = std::max(0, (screenH - height) / 2);
  const int buttonLeft = (width - kButtonWidth) / 2;
  const int buttonTop = height - kMargin - buttonH;

  const unsigned long face = Grey(display, screen, 240);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = face;
  attributes.event_mask =
      ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  const Window window =
      XCreateWindow(display, RootWindow(display, screen), left, top, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixel | CWEventMask, &attributes);
  XStoreName(display, window, kCaption);
  XSetIconName(display, window, kCaption);
  SetName(display, window, "_NET_WM_NAME", kCaption);
  SetName(display, window, "_NET_WM_ICON_NAME", kCaption);
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", xlib::kFalse);
  XSetWMProtocols(display, window, &deleteWindow, 1);
  const Atom windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", xlib::kFalse);
  const long dialogType =
      static_cast<long>(XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", xlib::kFalse));
  XChangeProperty(display, window, windowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialogType), 1);
  // The process id lets tools (and tests) find the box of a given process.
  const long pid = static_cast<long>(getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", xlib::kFalse), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  xlib::SetPlacementHints(display, window, left, top, width, height, false);
  if (XWMHints* hints = XAllocWMHints()) {
    hints->flags = InputHint;
    hints->input = xlib::kTrue;
    XSetWMHints(display, window, hints);
    XFree(hints);
  }
  GC gc = XCreateGC(display, window, 0, nullptr);
  if (font) XSetFont(display, gc, font->fid);
  const unsigned long black = BlackPixel(display, screen);
  // Every colour is looked up once: on a colour-mapped screen each lookup asks the server.
  const xlib::TPushButtonLook raised{Grey(display, screen, 225), Grey(display, screen, 160), 1,
                                     black};
  xlib::TPushButtonLook held = raised;
  held.Face = Grey(display, screen, 204);
  bool pressed = false;

  auto paint = [&] {
    XSetForeground(display, gc, face);
    XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
    if (font) {
      XSetForeground(display, gc, black);
      xlib::DrawLines(display, window, gc, font, lines, kMargin, kMargin, lineHeight, buttonTop);
    }
    xlib::DrawPushButton(display, window, gc, font, buttonLeft, buttonTop, kButtonWidth, buttonH,
                         kButtonLabel, pressed ? held : raised);
  };
  auto onButton = [&](int x, int y) {
    return x >= buttonLeft && x < buttonLeft + kButtonWidth && y >= buttonTop &&
           y < buttonTop + buttonH;
  };

  XMapRaised(display, window);
  bool done = false;
  while (!done) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case Expose:
        if (event.xexpose.count == 0) paint();
        break;
      case MapNotify:
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        if (onMapped) {
          onMapped();
          onMapped = nullptr;
        }
        break;
      case KeyPress: {
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        done = key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
        break;
      }
      case ButtonPress:
        if (event.xbutton.button == Button1 && onButton(event.xbutton.x, event.xbutton.y)) {
          pressed = true;
          paint();
        }
        break;
      case ButtonRelease:
        if (event.xbutton.button == Button1) {
          done = pressed && onButton(event.xbutton.x, event.xbutton.y);
          pressed = false;
          paint();
        }
        break;
      case ClientMessage:
        done = event.xclient.format == 32 &&
               static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow;
        break;
      default:
        break;
    }
  }
  XFreeGC(display, gc);
  if (font) XFreeFont(display, font);
  XDestroyWindow(display, window);
}

}  // namespace

void ShowErrorBoxWindow(std::string_view text, void (*onMapped)()) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return;
  Display* display = XOpenDisplay(name);
  if (!display) return;
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreXError);
  try {
    RunBox(display, SplitLines(text), onMapped);
  } catch (...) {
    // Out of memory while laying out the text: the text is on standard error already.
  }
  XCloseDisplay(display);
  XSetErrorHandler(previous);
}

}  // namespace rtl_platform
