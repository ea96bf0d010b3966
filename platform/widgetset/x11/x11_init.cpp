// Setting the binding up and down: the display connection, the error handler, the atoms, the
// shared drawing resources and the hidden application window.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "rtl/exceptions.h"
#include "widgetset/x11/x11_widgetset.h"
#include "widgetset/x11/x11_window.h"

namespace {

// Xlib's default error handler prints the error and ends the process. The binding's handler
// records the error on the widget set that owns the connection instead, so that a failed
// request becomes an exception at the place that made it. Errors on other connections (the
// run-time's "Error" box has its own) are ignored here.
int OnXError(Display* display, XErrorEvent* error) {
  auto* widgetSet = dynamic_cast<TX11WidgetSet*>(WidgetSet);
  if (widgetSet && widgetSet->XDisplay() == display) widgetSet->RecordXError(*error);
  return 0;
}

}  // namespace

TWidgetSet* CreateWidgetSet() { return new TX11WidgetSet(); }

TX11WidgetSet::TX11WidgetSet() = default;

TX11WidgetSet::~TX11WidgetSet() { CloseDisplay(); }

void TX11WidgetSet::CloseDisplay() {
  if (!display_) return;
  // Windows still open belong to forms that were never destroyed; their targets are gone or
  // going, so they are destroyed without telling anybody.
  for (auto& [window, record] : windows_) XDestroyWindow(display_, window);
  windows_.clear();
  if (appWindow_) XDestroyWindow(display_, appWindow_);
  if (gc_) XFreeGC(display_, gc_);
  if (arrowCursor_) XFreeCursor(display_, arrowCursor_);
  XCloseDisplay(display_);
  display_ = nullptr;
  appWindow_ = 0;
  gc_ = nullptr;
  arrowCursor_ = 0;
  XSetErrorHandler(previousErrorHandler_);
  previousErrorHandler_ = nullptr;
}

void TX11WidgetSet::RequireDisplay() const {
  if (!display_) throw Exception("The X11 widget set has no display: Initialize was not called");
}

void TX11WidgetSet::AppInit(const std::string& title) {
  if (display_) return;  // initialised once; a second call changes nothing
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
    throw Exception("Cannot open the X display: the DISPLAY environment variable is not set");
  Display* display = XOpenDisplay(name);
  if (!display) throw Exception(std::string("Cannot open the X display \"") + name + "\"");
  display_ = display;
  previousErrorHandler_ = XSetErrorHandler(OnXError);
  title_ = title;
  screen_ = DefaultScreen(display_);
  root_ = RootWindow(display_, screen_);
  visual_ = DefaultVisual(display_, screen_);
  depth_ = DefaultDepth(display_, screen_);

  struct NamedAtom {
    const char* name;
    Atom TX11Atoms::*slot;
  };
  static constexpr NamedAtom kAtoms[] = {
      {"WM_PROTOCOLS", &TX11Atoms::WmProtocols},
      {"WM_DELETE_WINDOW", &TX11Atoms::WmDeleteWindow},
      {"WM_CLIENT_LEADER", &TX11Atoms::WmClientLeader},
      {"UTF8_STRING", &TX11Atoms::Utf8String},
      {"_NET_WM_NAME", &TX11Atoms::NetWmName},
      {"_NET_WM_ICON_NAME", &TX11Atoms::NetWmIconName},
      {"_NET_WM_PID", &TX11Atoms::NetWmPid},
      {"_NET_FRAME_EXTENTS", &TX11Atoms::NetFrameExtents},
      {"_NET_WM_WINDOW_TYPE", &TX11Atoms::NetWmWindowType},
      {"_NET_WM_WINDOW_TYPE_DIALOG", &TX11Atoms::NetWmWindowTypeDialog},
      {"_NET_WM_STATE", &TX11Atoms::NetWmState},
      {"_NET_WM_STATE_MODAL", &TX11Atoms::NetWmStateModal},
      {"_NET_WM_STATE_MAXIMIZED_VERT", &TX11Atoms::NetWmStateMaximizedVert},
      {"_NET_WM_STATE_MAXIMIZED_HORZ", &TX11Atoms::NetWmStateMaximizedHorz},
      {"_NET_ACTIVE_WINDOW", &TX11Atoms::NetActiveWindow},
  };
  constexpr int kCount = static_cast<int>(std::size(kAtoms));
  char* names[kCount];
  Atom values[kCount];
  for (int i = 0; i < kCount; ++i) names[i] = const_cast<char*>(kAtoms[i].name);
  XInternAtoms(display_, names, kCount, xlib::kFalse, values);
  for (int i = 0; i < kCount; ++i) atoms_.*(kAtoms[i].slot) = values[i];

  arrowCursor_ = XCreateFontCursor(display_, XC_left_ptr);
  XGCValues values_gc{};
  // Copies come from pixmaps that are always complete, so no GraphicsExpose is wanted.
  values_gc.graphics_exposures = xlib::kFalse;
  gc_ = XCreateGC(display_, root_, GCGraphicsExposures, &values_gc);

  // The application window stands for the program: the group leader of its windows, with the
  // application title and class. It is never mapped, so it has no frame and no taskbar entry.
  BeginErrorTrap();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = xlib::kFalse;
  appWindow_ = XCreateWindow(display_, root_, 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                             CopyFromParent, 0, &attributes);
  const int error = EndErrorTrap();
  if (error != 0) {
    appWindow_ = 0;
    CloseDisplay();
    throw Exception("failed to create the X11 application window, error: " + std::to_string(error));
  }
  SetTextProperty(appWindow_, XA_WM_NAME, atoms_.NetWmName, title_);
  SetTextProperty(appWindow_, XA_WM_ICON_NAME, atoms_.NetWmIconName, title_);
  SetCommonProperties(appWindow_);
  XFlush(display_);
}

void TX11WidgetSet::BeginErrorTrap() {
  XSync(display_, xlib::kFalse);
  trappedError_ = 0;
}

int TX11WidgetSet::EndErrorTrap() {
  XSync(display_, xlib::kFalse);
  const int error = trappedError_;
  trappedError_ = 0;
  return error;
}

void TX11WidgetSet::RecordXError(const XErrorEvent& error) {
  if (trappedError_ == 0) trappedError_ = error.error_code;
}

void TX11WidgetSet::SetTextProperty(Window window, Atom legacy, Atom utf8,
                                    const std::string& text) {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const int length = static_cast<int>(text.size());
  XChangeProperty(display_, window, legacy, ascii ? XA_STRING : atoms_.Utf8String, 8,
                  PropModeReplace, bytes, length);
  XChangeProperty(display_, window, utf8, atoms_.Utf8String, 8, PropModeReplace, bytes, length);
}

void TX11WidgetSet::SetCommonProperties(Window window) {
  // WM_CLASS is two zero-terminated strings, instance then class; both are the title.
  std::string wmClass = title_;
  wmClass.push_back('\0');
  wmClass += title_;
  wmClass.push_back('\0');
  XChangeProperty(display_, window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(wmClass.data()),
                  static_cast<int>(wmClass.size()));

  XWMHints* hints = XAllocWMHints();
  if (hints) {
    hints->flags = InputHint | StateHint | WindowGroupHint;
    hints->input = xlib::kTrue;
    hints->initial_state = NormalState;
    hints->window_group = appWindow_;
    XSetWMHints(display_, window, hints);
    XFree(hints);
  }
  const long pid = static_cast<long>(getpid());
  XChangeProperty(display_, window, atoms_.NetWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  const long leader = static_cast<long>(appWindow_);
  XChangeProperty(display_, window, atoms_.WmClientLeader, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&leader), 1);
  Atom protocols[] = {atoms_.WmDeleteWindow};
  XSetWMProtocols(display_, window, protocols, 1);
}

int TX11WidgetSet::ScreenPixelsPerInch() {
  RequireDisplay();
  const int millimetres = DisplayWidthMM(display_, screen_);
  if (millimetres <= 0) return 96;
  const int pixels = DisplayWidth(display_, screen_);
  return static_cast<int>((pixels * 254L + millimetres * 5L) / (millimetres * 10L));
}
