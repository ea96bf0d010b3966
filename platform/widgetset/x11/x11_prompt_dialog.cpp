// The prompt dialog: layout, drawing and its modal loop.
#include "widgetset/x11/x11_prompt_dialog.h"

#include <algorithm>

#include "rtl/exceptions.h"
#include "rtl/x11/xlib_drawing.h"
#include "rtl/x11/xlib_geometry.h"
#include "widgetset/x11/x11_widgetset.h"

namespace {

// Layout spacing: kMargin is the outer margin on every side, the gap between icon and text, and
// the gap between content and buttons, so the height counts three margins.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonGap = 8;
constexpr int kMinButtonWidth = 75;
constexpr int kMinWidth = 200;
// kButtonLabels and kButtonResults are parallel, so an index 0 or 1 held in buttons_, focused_ or
// pressed_ picks both the label and the result (0 is OK and mrOk, 1 is Cancel and mrCancel).
constexpr const char* kButtonLabels[2] = {"OK", "Cancel"};
constexpr TModalResult kButtonResults[2] = {mrOk, mrCancel};
// Core fonts, most legible first; "fixed" is built into every X server.
constexpr const char* kFontNames[] = {"-*-helvetica-medium-r-normal--12-*-*-*-*-*-iso8859-1",
                                      "fixed"};

// The text's lines: a carriage return, a line feed or both together end a line.
std::vector<std::string> SplitLines(const std::string& text) {
  // Starting with one empty line means empty text still gives one line, and a trailing break gives
  // a trailing empty line: "a\r\nb\n" becomes "a", "b", "".
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR followed by LF is one break, so Windows-style text does not get doubled blank lines.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}

// Every type except mtCustom draws an icon, which also moves the text right by the icon's width
// plus a margin.
bool HasIcon(TMsgDlgType type) { return type != TMsgDlgType::mtCustom; }

}  // namespace

TX11PromptDialog::TX11PromptDialog(TX11WidgetSet& widgetSet, const std::string& caption,
                                   const std::string& text, TMsgDlgType type)
    : widgetSet_(widgetSet), caption_(caption), lines_(SplitLines(text)), type_(type) {
  // Fonts are tried in order and the first that loads wins; if none loads, font_ stays null, and
  // Paint and the icon glyphs then draw no text.
  for (const char* name : kFontNames) {
    font_ = XLoadQueryFont(widgetSet_.XDisplay(), name);
    if (font_) break;
  }
}

// Also runs when Execute throws; window_ is 0 then, so only the font is freed, and the flush sends
// the frees to the server at once.
TX11PromptDialog::~TX11PromptDialog() {
  Display* display = widgetSet_.XDisplay();
  if (window_) XDestroyWindow(display, window_);
  if (font_) XFreeFont(display, font_);
  XFlush(display);
}

// Button rectangles are half-open (Right and Bottom excluded); -1 means the point is over neither
// button.
int TX11PromptDialog::ButtonAt(int x, int y) const {
  for (int i = 0; i < 2; ++i) {
    const TRect& b = buttons_[i];
    if (x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom) return i;
  }
  return -1;
}

// Must run before the window is created and before any painting, since it sets width_, height_,
// lineHeight_ and buttons_. Example with narrow text and 75-pixel buttons: the button row needs 24
// + 150 + 8 = 182, so width_ becomes kMinWidth 200 and buttonsLeft is (200 - 158) / 2 = 21.
void TX11PromptDialog::Layout() {
  lineHeight_ = xlib::LineHeight(font_);
  int textW = 0;
  for (const std::string& line : lines_) textW = std::max(textW, xlib::TextWidth(font_, line));
  // Kept in long so a huge line count cannot overflow before the clamp below.
  const long textH = static_cast<long>(lines_.size()) * lineHeight_;
  int buttonW = kMinButtonWidth;
  for (const char* label : kButtonLabels)
    buttonW = std::max(buttonW, xlib::TextWidth(font_, label) + 16);
  const int buttonH = xlib::ButtonHeight(lineHeight_);
  const int iconArea = HasIcon(type_) ? kIconSize + kMargin : 0;

  Display* display = widgetSet_.XDisplay();
  const int screenW = DisplayWidth(display, widgetSet_.XScreen());
  const int screenH = DisplayHeight(display, widgetSet_.XScreen());
  // A dialog never grows past the screen (nor past X's 16-bit sizes); long text is cut.
  const int contentH = static_cast<int>(std::min<long>(std::max<long>(kIconSize, textH), 32000));
  width_ =
      std::max({kMargin * 2 + iconArea + textW, kMargin * 2 + 2 * buttonW + kButtonGap, kMinWidth});
  // The size is capped to the screen but never below 200 wide or 100 high; the buttons are
  // anchored to the bottom, so when the height is cut they stay visible and the text is what gets
  // cut.
  width_ = std::min(width_, std::max(kMinWidth, screenW));
  height_ = std::min(kMargin * 3 + contentH + buttonH, std::max(100, screenH));
  const int buttonsLeft = (width_ - (2 * buttonW + kButtonGap)) / 2;
  const int buttonsTop = height_ - kMargin - buttonH;
  buttons_[0] = Bounds(buttonsLeft, buttonsTop, buttonW, buttonH);
  buttons_[1] = Bounds(buttonsLeft + buttonW + kButtonGap, buttonsTop, buttonW, buttonH);
}

void TX11PromptDialog::PaintIcon(int x, int y) {
  Display* display = widgetSet_.XDisplay();
  GC gc = widgetSet_.PaintGC();
  const int s = kIconSize;
  // Draws one white character centred in the icon square, for example "!" on the warning triangle;
  // nothing is drawn when no font loaded.
  auto glyph = [&](const char* text) {
    if (!font_) return;
    XSetFont(display, gc, font_->fid);
    XSetForeground(display, gc, widgetSet_.PixelOf(clWhite));
    const int w = XTextWidth(font_, text, 1);
    XDrawString(display, window_, gc, x + (s - w) / 2, y + (s + font_->ascent) / 2 - 1, text, 1);
  };
  switch (type_) {
    case TMsgDlgType::mtError:
      // A red disc with a white cross.
      XSetForeground(display, gc, widgetSet_.PixelOf(RGBToColor(220, 40, 40)));
      // X arc angles are in 64ths of a degree, so 360 * 64 is a full disc.
      XFillArc(display, window_, gc, x, y, s, s, 0, 360 * 64);
      XSetForeground(display, gc, widgetSet_.PixelOf(clWhite));
      XSetLineAttributes(display, gc, 4, LineSolid, CapButt, JoinMiter);
      XDrawLine(display, window_, gc, x + 10, y + 10, x + s - 10, y + s - 10);
      XDrawLine(display, window_, gc, x + s - 10, y + 10, x + 10, y + s - 10);
      // The GC is shared with all painting, so the 4-pixel line width is reset to 0 (thin lines)
      // after the cross.
      XSetLineAttributes(display, gc, 0, LineSolid, CapButt, JoinMiter);
      break;
    case TMsgDlgType::mtWarning: {
      XPoint triangle[3] = {{static_cast<short>(x + s / 2), static_cast<short>(y + 1)},
                            {static_cast<short>(x + s - 1), static_cast<short>(y + s - 2)},
                            {static_cast<short>(x), static_cast<short>(y + s - 2)}};
      XSetForeground(display, gc, widgetSet_.PixelOf(RGBToColor(240, 190, 0)));
      XFillPolygon(display, window_, gc, triangle, 3, Convex, CoordModeOrigin);
      glyph("!");
      break;
    }
    case TMsgDlgType::mtInformation:
    case TMsgDlgType::mtConfirmation:
      XSetForeground(display, gc, widgetSet_.PixelOf(RGBToColor(30, 100, 200)));
      XFillArc(display, window_, gc, x, y, s, s, 0, 360 * 64);
      glyph(type_ == TMsgDlgType::mtInformation ? "i" : "?");
      break;
    case TMsgDlgType::mtCustom:
      break;
  }
}

void TX11PromptDialog::PaintButton(int index) {
  const TRect& b = buttons_[index];
  const bool down = pressed_ == index;
  // The focused button has a heavy border, the other a light one.
  const bool heavy = focused_ == index;
  xlib::TPushButtonLook look;
  // A pressed button gets a darker face; the border colour and width follow focus, not the press.
  look.Face = widgetSet_.PixelOf(down ? RGBToColor(204, 204, 204) : RGBToColor(225, 225, 225));
  look.Border = widgetSet_.PixelOf(heavy ? RGBToColor(0, 120, 215) : RGBToColor(160, 160, 160));
  look.BorderWidth = heavy ? 2 : 1;
  look.Text = widgetSet_.PixelOf(clBlack);
  xlib::DrawPushButton(widgetSet_.XDisplay(), window_, widgetSet_.PaintGC(), font_, b.Left, b.Top,
                       b.Width(), b.Height(), kButtonLabels[index], look);
}

void TX11PromptDialog::Paint() {
  Display* display = widgetSet_.XDisplay();
  GC gc = widgetSet_.PaintGC();
  XSetForeground(display, gc, widgetSet_.PixelOf(clBtnFace));
  XFillRectangle(display, window_, gc, 0, 0, static_cast<unsigned>(width_),
                 static_cast<unsigned>(height_));
  // The text starts right of the icon when there is one, and text shorter than the icon is centred
  // on it: one 15-pixel line starts at 12 + (32 - 15) / 2 = 20.
  int textLeft = kMargin;
  if (HasIcon(type_)) {
    PaintIcon(kMargin, kMargin);
    textLeft += kIconSize + kMargin;
  }
  if (font_) {
    XSetFont(display, gc, font_->fid);
    XSetForeground(display, gc, widgetSet_.PixelOf(clBlack));
    const int textH = static_cast<int>(lines_.size()) * lineHeight_;
    xlib::DrawLines(display, window_, gc, font_, lines_, textLeft,
                    kMargin + std::max(0, (kIconSize - textH) / 2), lineHeight_, buttons_[0].Top);
  }
  PaintButton(0);
  PaintButton(1);
}

void TX11PromptDialog::HandleKey(XKeyEvent& event) {
  // Column 0 ignores modifiers, so Shift+Tab and Tab look the same here; with only two buttons,
  // every focus key simply toggles between them.
  const KeySym key = XLookupKeysym(&event, 0);
  switch (key) {
    case XK_Return:
    case XK_KP_Enter:
      result_ = mrOk;
      break;
    case XK_Escape:
      result_ = mrCancel;
      break;
    case XK_space:
      // Space activates the focused button, whereas Enter always means OK and Escape always means
      // Cancel.
      result_ = kButtonResults[focused_];
      break;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_Left:
    case XK_Right:
      focused_ = 1 - focused_;
      PaintButton(0);
      PaintButton(1);
      break;
    default:
      break;
  }
}

TModalResult TX11PromptDialog::Execute() {
  Display* display = widgetSet_.XDisplay();
  const TX11Atoms& atoms = widgetSet_.Atoms();
  Layout();
  // The window is centred on the screen, and the max keeps its corner on-screen.
  const int left = std::max(0, (DisplayWidth(display, widgetSet_.XScreen()) - width_) / 2);
  const int top = std::max(0, (DisplayHeight(display, widgetSet_.XScreen()) - height_) / 2);

  XSetWindowAttributes attributes{};
  attributes.background_pixel = widgetSet_.PixelOf(clBtnFace);
  attributes.border_pixel = 0;
  attributes.event_mask =
      ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  attributes.cursor = widgetSet_.ArrowCursor();
  // The trap syncs before and after the request, so an error it catches comes from this
  // XCreateWindow.
  widgetSet_.BeginErrorTrap();
  window_ = XCreateWindow(display, widgetSet_.XRoot(), left, top, static_cast<unsigned>(width_),
                          static_cast<unsigned>(height_), 0, widgetSet_.XDepth(), InputOutput,
                          widgetSet_.XVisual(),
                          CWBackPixel | CWBorderPixel | CWEventMask | CWCursor, &attributes);
  const int error = widgetSet_.EndErrorTrap();
  if (error != 0) {
    // Zeroed so that the destructor does not destroy a window id the server rejected.
    window_ = 0;
    throw Exception("failed to create x11 window, error: " + std::to_string(error));
  }
  widgetSet_.SetTextProperty(window_, XA_WM_NAME, atoms.NetWmName, caption_);
  widgetSet_.SetTextProperty(window_, XA_WM_ICON_NAME, atoms.NetWmIconName, caption_);
  widgetSet_.SetCommonProperties(window_);
  // Marks the window as a modal dialog for the window manager; format-32 property data is passed
  // as long, as Xlib expects.
  const long type = static_cast<long>(atoms.NetWmWindowTypeDialog);
  XChangeProperty(display, window_, atoms.NetWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  const long state = static_cast<long>(atoms.NetWmStateModal);
  XChangeProperty(display, window_, atoms.NetWmState, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&state), 1);
  // A fixed size, centred on the screen, its outer corner where asked.
  xlib::SetPlacementHints(display, window_, left, top, width_, height_, false);
  XMapRaised(display, window_);
  XFlush(display);

  // The loop ends only when a key, a button click or a close request sets result_.
  while (result_ == mrNone) {
    XEvent event;
    XNextEvent(display, &event);
    // Events for other windows are dispatched with the modal flag set.
    if (event.xany.window != window_) {
      // The program's other windows keep painting; what their callbacks raise is handled now,
      // while the dialog is still up, and never unwinds out of this loop.
      widgetSet_.DispatchEvent(event, true);
      widgetSet_.HandleCapturedExceptionInModalLoop();
      continue;
    }
    switch (event.type) {
      case Expose:
        // Only the last Expose of a series repaints, and it redraws the whole dialog once.
        if (event.xexpose.count == 0) Paint();
        break;
      case MapNotify:
        // The keyboard belongs to the dialog while it is up.
        XSetInputFocus(display, window_, RevertToParent, CurrentTime);
        break;
      case KeyPress:
        HandleKey(event.xkey);
        break;
      case ButtonPress:
        if (event.xbutton.button == Button1) {
          // Pressing outside both buttons leaves pressed_ at -1 and focus unchanged.
          pressed_ = ButtonAt(event.xbutton.x, event.xbutton.y);
          if (pressed_ >= 0) focused_ = pressed_;
          PaintButton(0);
          PaintButton(1);
        }
        break;
      case ButtonRelease:
        if (event.xbutton.button == Button1) {
          const int released = ButtonAt(event.xbutton.x, event.xbutton.y);
          // A click counts only when it is released over the same button it was pressed on;
          // dragging off a button cancels it.
          if (pressed_ >= 0 && released == pressed_) result_ = kButtonResults[released];
          pressed_ = -1;
          PaintButton(0);
          PaintButton(1);
        }
        break;
      case ClientMessage:
        // A window manager close request (WM_DELETE_WINDOW) counts as Cancel.
        if (event.xclient.message_type == atoms.WmProtocols && event.xclient.format == 32 &&
            static_cast<Atom>(event.xclient.data.l[0]) == atoms.WmDeleteWindow)
          result_ = mrCancel;
        break;
      default:
        break;
    }
    // Sends the requests queued by this event, such as repaints, even when more events are already
    // waiting.
    XFlush(display);
  }
  return result_;
}

TModalResult TX11WidgetSet::PromptDialog(const std::string& caption, const std::string& text,
                                         TMsgDlgType type) {
  RequireDisplay();
  // The dialog lives on the stack, so its window and font are freed whether Execute returns or
  // throws.
  TX11PromptDialog dialog(*this, caption, text, type);
  return dialog.Execute();
}
