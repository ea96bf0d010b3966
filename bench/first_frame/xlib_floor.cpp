// The floor for the first-frame benchmark: the least an Xlib program must do to show the
// picture: read its raw RGBA pixels into memory, make a window at the program's place and
// size, and put the pixels into it on the first expose.
//
//   xlib_floor PICTURE.rgba WIDTH HEIGHT
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<char> rgba((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (rgba.size() != static_cast<size_t>(width) * height * 4) return 2;

  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 2;
  const int screen = DefaultScreen(dpy);
  // The server's 24-bit visual takes BGRX words; swap red and blue in place.
  for (size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
  XImage* image = XCreateImage(dpy, DefaultVisual(dpy, screen), 24, ZPixmap, 0, rgba.data(),
                               width, height, 32, width * 4);
  Window w = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 346, 268, 470, 300, 0, 0, 0);
  XSelectInput(dpy, w, ExposureMask | StructureNotifyMask);
  XMapWindow(dpy, w);
  GC gc = XCreateGC(dpy, w, 0, nullptr);
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == Expose)
      XPutImage(dpy, w, gc, image, e.xexpose.x, e.xexpose.y, e.xexpose.x, e.xexpose.y,
                e.xexpose.width, e.xexpose.height);
    XFlush(dpy);
  }
}
