// Form windows: creation, placement, showing, and their events.
#include "widgetset/x11/x11_window.h"

#include <algorithm>
#include <string>
#include <utility>

#include "rtl/exceptions.h"
#include "rtl/x11/xlib_geometry.h"
#include "widgetset/x11/x11_bitmap.h"
#include "widgetset/x11/x11_widgetset.h"

namespace {

// The place and size a window has until the form places it; the window manager picks the
// place when the form never does, as there is no position hint then.
constexpr int kDefaultWidth = 400;
constexpr int kDefaultHeight = 300;

// X coordinates travel as 16-bit values and sizes as 16-bit values of at least 1.
int ClampCoordinate(int value) { return std::clamp(value, -32768, 32767); }
int ClampSize(int value) { return std::clamp(value, 1, 32767); }

}  // namespace

TX11Window::TX11Window(TX11WidgetSet& widgetSet, Window window, TWSWindowTarget* target,
                       bool sizeable, int width, int height)
    : widgetSet_(widgetSet),
      window_(window),
      target_(target),
      sizeable_(sizeable),
      clientWidth_(width),
      clientHeight_(height) {}

template <typename F>
void TX11Window::Notify(F&& call) {
  if (target_) widgetSet_.CallCapturing(std::forward<F>(call));
}

void TX11Window::SetBounds(int left, int top, int clientWidth, int clientHeight) {
  left = ClampCoordinate(left);
  top = ClampCoordinate(top);
  const int width = ClampSize(clientWidth);
  const int height = ClampSize(clientHeight);
  // The form applies its bounds again when it is shown and may answer a reported move or resize
  // with the same values; asking the window manager again would only cost a round of events.
  if (placementKnown_ && left == outerLeft_ && top == outerTop_ && width == clientWidth_ &&
      height == clientHeight_)
    return;
  Display* display = widgetSet_.XDisplay();
  xlib::SetPlacementHints(display, window_, left, top, width, height, sizeable_);
  XMoveResizeWindow(display, window_, left, top, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XFlush(display);
}

void TX11Window::SetMaximizedState(bool maximized) {
  Display* display = widgetSet_.XDisplay();
  const TX11Atoms& atoms = widgetSet_.Atoms();
  if (!mapRequested_) {
    // Before the first map the window manager reads the state from the property.
    if (maximized) {
      const long states[] = {static_cast<long>(atoms.NetWmStateMaximizedVert),
                             static_cast<long>(atoms.NetWmStateMaximizedHorz)};
      XChangeProperty(display, window_, atoms.NetWmState, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(states), 2);
    } else {
      XDeleteProperty(display, window_, atoms.NetWmState);
    }
    return;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = atoms.NetWmState;
  event.xclient.format = 32;
  event.xclient.data.l[0] = maximized ? 1 : 0;  // add or remove
  event.xclient.data.l[1] = static_cast<long>(atoms.NetWmStateMaximizedVert);
  event.xclient.data.l[2] = static_cast<long>(atoms.NetWmStateMaximizedHorz);
  event.xclient.data.l[3] = 1;  // the request comes from an application
  XSendEvent(display, widgetSet_.XRoot(), xlib::kFalse,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void TX11Window::Show(bool visible, TWindowState state) {
  Display* display = widgetSet_.XDisplay();
  if (!visible) {
    // Withdrawing (not just unmapping) tells the window manager to forget the window, so that
    // it does not keep it as an icon.
    if (mapRequested_) XWithdrawWindow(display, window_, widgetSet_.XScreen());
    mapRequested_ = false;
    viewable_ = false;
    XFlush(display);
    return;
  }
  if (state == TWindowState::wsMaximized) SetMaximizedState(true);
  if (state == TWindowState::wsMinimized) {
    if (mapRequested_) {
      XIconifyWindow(display, window_, widgetSet_.XScreen());
      XFlush(display);
      return;
    }
    XWMHints* hints = XGetWMHints(display, window_);
    if (!hints) hints = XAllocWMHints();
    if (hints) {
      hints->flags |= StateHint;
      hints->initial_state = IconicState;
      XSetWMHints(display, window_, hints);
      XFree(hints);
    }
  }
  // Mapping an iconic window asks the window manager to restore it.
  XMapWindow(display, window_);
  mapRequested_ = true;
  XFlush(display);
}

void TX11Window::Invalidate() {
  // With no background the clear draws nothing; it only makes the server expose the whole
  // window, which then paints through the usual path.
  if (viewable_) XClearArea(widgetSet_.XDisplay(), window_, 0, 0, 0, 0, xlib::kTrue);
}

void TX11Window::ReadFrameExtents() {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(widgetSet_.XDisplay(), window_, widgetSet_.Atoms().NetFrameExtents, 0, 4,
                         xlib::kFalse, XA_CARDINAL, &type, &format, &count, &remaining, &data);
  if (status == xlib::kSuccess && type == XA_CARDINAL && format == 32 && count == 4 && data) {
    const auto* extents = reinterpret_cast<const long*>(data);
    // The right and bottom extents are not needed: the form's place is its outer top-left.
    frameLeft_ = extents[0];
    frameTop_ = extents[2];
  }
  if (data) XFree(data);
}

void TX11Window::UpdatePlacement() {
  if (!viewable_) return;
  int x = 0;
  int y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(widgetSet_.XDisplay(), window_, widgetSet_.XRoot(), 0, 0, &x, &y,
                             &child))
    return;
  const int left = x - static_cast<int>(frameLeft_);
  const int top = y - static_cast<int>(frameTop_);
  if (placementKnown_ && left == outerLeft_ && top == outerTop_) return;
  placementKnown_ = true;
  outerLeft_ = left;
  outerTop_ = top;
  Notify([&] { target_->WSMoved(left, top); });
}

void TX11Window::Paint(TRect area) {
  Display* display = widgetSet_.XDisplay();
  // Expose events come in runs (one per uncovered rectangle); they are painted as one area.
  XEvent more;
  while (XCheckTypedWindowEvent(display, window_, Expose, &more))
    area = Union(area,
                 Bounds(more.xexpose.x, more.xexpose.y, more.xexpose.width, more.xexpose.height));
  area = Intersect(area, {0, 0, clientWidth_, clientHeight_});
  if (area.IsEmpty()) return;
  TX11Canvas canvas(widgetSet_, window_, area);
  Notify([&] { target_->WSPaint(canvas); });
}

void TX11Window::HandleEvent(XEvent& event, bool modal) {
  const TX11Atoms& atoms = widgetSet_.Atoms();
  switch (event.type) {
    case Expose:
      Paint(Bounds(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height));
      break;
    case ConfigureNotify: {
      const int width = event.xconfigure.width;
      const int height = event.xconfigure.height;
      if (!sizeReported_ || width != clientWidth_ || height != clientHeight_) {
        clientWidth_ = width;
        clientHeight_ = height;
        sizeReported_ = true;
        Notify([&] { target_->WSClientResized(width, height); });
      }
      UpdatePlacement();
      break;
    }
    case MapNotify:
      viewable_ = true;
      ReadFrameExtents();
      if (!sizeReported_) {
        sizeReported_ = true;
        Notify([&] { target_->WSClientResized(clientWidth_, clientHeight_); });
      }
      UpdatePlacement();
      break;
    case UnmapNotify:
      // Iconified or withdrawn. An iconified form stays visible in the platform's sense: the
      // window manager keeps it as an icon and gives it back with its place, size and content.
      viewable_ = false;
      break;
    case ReparentNotify:
      UpdatePlacement();
      break;
    case PropertyNotify:
      if (event.xproperty.atom == atoms.NetFrameExtents) {
        ReadFrameExtents();
        UpdatePlacement();
      }
      break;
    case ClientMessage:
      if (event.xclient.message_type == atoms.WmProtocols && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == atoms.WmDeleteWindow && !modal)
        Notify([&] { target_->WSCloseRequest(); });
      break;
    default:
      break;
  }
}

// --- the widget set's form-window operations ---

THandle TX11WidgetSet::CreateFormWindow(TWSWindowTarget* target, const TFormWindowParams& params) {
  RequireDisplay();
  XSetWindowAttributes attributes{};
  // No background: the server leaves exposed areas alone and the paint handler fills them, so
  // nothing flashes in a colour of the server's choosing before the picture is drawn.
  attributes.background_pixmap = xlib::kNone;
  attributes.border_pixel = 0;
  // Every size change discards the contents and exposes the whole window, as the form redraws
  // all of it after a resize.
  attributes.bit_gravity = ForgetGravity;
  attributes.event_mask = ExposureMask | StructureNotifyMask | PropertyChangeMask;
  attributes.cursor = arrowCursor_;
  BeginErrorTrap();
  const Window window = XCreateWindow(
      display_, root_, 0, 0, kDefaultWidth, kDefaultHeight, 0, depth_, InputOutput, visual_,
      CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask | CWCursor, &attributes);
  const int error = EndErrorTrap();
  if (error != 0 || window == 0)
    throw Exception("failed to create x11 window, error: " + std::to_string(error));

  SetTextProperty(window, XA_WM_NAME, atoms_.NetWmName, params.Caption);
  // The icon name labels the window while it is iconified, in place of the caption: the
  // application title, which the minimised program goes by.
  SetTextProperty(window, XA_WM_ICON_NAME, atoms_.NetWmIconName, title_);
  SetCommonProperties(window);
  windows_[window] = std::make_unique<TX11Window>(*this, window, target, params.Sizeable,
                                                  kDefaultWidth, kDefaultHeight);
  XFlush(display_);
  return static_cast<THandle>(window);
}

void TX11WidgetSet::DestroyWindow(THandle handle) {
  if (!display_) return;
  auto found = windows_.find(static_cast<Window>(handle));
  if (found == windows_.end()) return;
  std::unique_ptr<TX11Window> record = std::move(found->second);
  windows_.erase(found);
  record->MarkDestroyed();
  XDestroyWindow(display_, record->XWindow());
  XFlush(display_);
  if (dispatchDepth_ > 0) destroyedDuringDispatch_.push_back(std::move(record));
}

void TX11WidgetSet::SetFormBounds(THandle window, int left, int top, int clientWidth,
                                  int clientHeight) {
  if (TX11Window* record = FindWindow(static_cast<Window>(window)))
    record->SetBounds(left, top, clientWidth, clientHeight);
}

void TX11WidgetSet::ShowWindow(THandle window, bool visible, TWindowState state) {
  // The application window is never mapped on X11, so showing a form shows nothing else.
  if (TX11Window* record = FindWindow(static_cast<Window>(window))) record->Show(visible, state);
}

void TX11WidgetSet::SetCaption(THandle window, const std::string& caption) {
  if (!FindWindow(static_cast<Window>(window))) return;
  SetTextProperty(static_cast<Window>(window), XA_WM_NAME, atoms_.NetWmName, caption);
  XFlush(display_);
}

void TX11WidgetSet::Invalidate(THandle window) {
  if (TX11Window* record = FindWindow(static_cast<Window>(window))) {
    record->Invalidate();
    XFlush(display_);
  }
}

void TX11WidgetSet::SetScrollInfo(THandle, TScrollBarKind, int, int, int, bool) {
  // This binding draws no scroll bars: the program's forms never show one (AutoScroll is off
  // and neither bar is made visible), and a window without scroll bars needs no settings.
}
