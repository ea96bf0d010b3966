// TWidgetSet: the one seam between the controls and a windowing system. Every operation is
// abstract; a binding (widgetset/x11, widgetset/win32, the tests' recording binding) implements
// all of them. Controls reach a windowing system only through the global `WidgetSet`.
//
// Windows tell their control what happened through TWSWindowTarget. A binding calls those
// callbacks from inside its message dispatch, where a C++ exception must not unwind through
// system frames: the binding makes each call through CallCapturing, which keeps what it raised.
// Outside a modal loop the message step that dispatched it rethrows it once the system has
// returned (RethrowCapturedException); a modal loop hands it, right after the dispatch, to the
// handler that the controls installed (HandleCapturedExceptionInModalLoop).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "classes/geometry.h"
#include "graphics/color.h"

class TBitmapImage;

using THandle = uintptr_t;  // a native window; 0 is none

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TScrollBarKind { sbHorizontal, sbVertical };
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Modal results, with the values the platform uses.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

// Drawing inside a window's paint handler. Coordinates are the window's client coordinates,
// moved by the current origin; everything is clipped to the current clip rectangle and to
// the region the system asked to repaint.
class TWSCanvas {
 public:
  virtual ~TWSCanvas() = default;
  virtual void FillRect(const TRect& rect, TColor color) = 0;
  // Draws `image` with its top-left at (x, y), one image pixel to one screen pixel; its
  // transparent pixels leave what is below them.
  virtual void DrawImage(int x, int y, TBitmapImage& image) = 0;
  // Moves the origin to (x, y) in client coordinates and clips to `clip` (client coordinates).
  virtual void SetOriginAndClip(TPoint origin, const TRect& clip) = 0;
  // The region being repainted, in client coordinates.
  virtual TRect PaintRect() const = 0;
};

// What a window tells the control it belongs to. Called on the GUI thread from inside the
// binding's message handling.
class TWSWindowTarget {
 public:
  virtual ~TWSWindowTarget() = default;
  // The window's client area now has this size (after creation, a resize or maximising).
  virtual void WSClientResized(int clientWidth, int clientHeight) = 0;
  // The window's outer top-left corner is now at (left, top) on the screen.
  virtual void WSMoved(int left, int top) = 0;
  // Part of the client area needs drawing.
  virtual void WSPaint(TWSCanvas& canvas) = 0;
  // The user (or the system) asks the window to close; the control decides.
  virtual void WSCloseRequest() = 0;
  // The user asks to minimise the window (its minimise box or system menu).
  virtual void WSMinimizeRequest() = 0;
};

// How a form's window is made.
struct TFormWindowParams {
  std::string Caption;
  // Sizeable frame with caption, system menu, minimise and maximise boxes.
  bool Sizeable = true;
  // The window is owned by the application window (no taskbar entry of its own).
  bool OwnedByApplication = true;
};

class TWidgetSet {
 public:
  virtual ~TWidgetSet() = default;

  // --- application ---
  // Registers the window class and creates the hidden application window titled `title`.
  // Raises on failure (no display on X11).
  virtual void AppInit(const std::string& title) = 0;
  // Handles every pending message without waiting (accelerators first, then translate and
  // dispatch); rethrows what a callback raised.
  virtual void AppProcessMessages() = 0;
  // Blocks until new input arrives.
  virtual void AppWaitMessage() = 0;
  // Calls `runLoop` once and returns when it returns.
  virtual void AppRun(const std::function<void()>& runLoop) = 0;
  // Minimising through the application window: it is placed at (left, top) with `width` and
  // height 0 without activation, the main window `mainWindow` is hidden and the application
  // window minimised.
  virtual void AppMinimize(THandle mainWindow, int left, int top, int width) = 0;
  // Restores the application window and shows `mainWindow` again, activated.
  virtual void AppRestore(THandle mainWindow) = 0;
  // The screen's resolution in pixels per inch.
  virtual int ScreenPixelsPerInch() = 0;
  // Resolves a system colour (clBtnFace, ...) to a plain RGB colour.
  virtual TColor ResolveColor(TColor color) = 0;

  // --- form windows ---
  // Creates a form's top-level window, hidden, at the system's default place and size; the
  // window reports to `target` until it is destroyed. Raises when the system refuses.
  virtual THandle CreateFormWindow(TWSWindowTarget* target, const TFormWindowParams& params) = 0;
  virtual void DestroyWindow(THandle window) = 0;
  // Places the window's outer top-left corner at (left, top) with a client area of
  // clientWidth x clientHeight; the frame and caption are added around it.
  virtual void SetFormBounds(THandle window, int left, int top, int clientWidth,
                             int clientHeight) = 0;
  // Shows or hides the window. Showing a window owned by the application also shows the
  // application window without activating it.
  virtual void ShowWindow(THandle window, bool visible, TWindowState state) = 0;
  virtual void SetCaption(THandle window, const std::string& caption) = 0;
  // Asks for the whole client area to be repainted.
  virtual void Invalidate(THandle window) = 0;
  // Sets a scroll bar: range 0..rangeMax, page, position; without redrawing.
  virtual void SetScrollInfo(THandle window, TScrollBarKind bar, int rangeMax, int page,
                             int position, bool visible) = 0;

  // --- dialogs ---
  // Shows a modal prompt dialog of the platform's own (not the system's message box) with
  // `caption`, `text`, the icon for `type`, and OK (the default) and Cancel buttons; answers
  // mrOk or mrCancel (closing counts as Cancel). Its loop dispatches the other windows too and
  // passes what their callbacks raise to HandleCapturedExceptionInModalLoop.
  virtual TModalResult PromptDialog(const std::string& caption, const std::string& text,
                                    TMsgDlgType type) = 0;

  // Runs `call`, a callback into a control that the binding makes from inside the system's
  // message dispatch. Whatever it raises is kept instead of unwinding through the system's
  // frames; the first exception kept wins, as later ones in the same dispatch are consequences
  // of it.
  template <typename F>
  void CallCapturing(F&& call) noexcept {
    try {
      std::forward<F>(call)();
    } catch (...) {
      CaptureException(std::current_exception());
    }
  }
  // Rethrows the exception kept by CallCapturing, if any, and forgets it.
  void RethrowCapturedException();

  // What a modal loop does with an exception that a callback raised while the loop is up.
  using TModalExceptionHandler = std::function<void(std::exception_ptr error)>;
  // Installs `handler` for every modal loop; with none, the exception stays kept for after it.
  void SetModalExceptionHandler(TModalExceptionHandler handler);
  // Called by a modal loop after each dispatch: hands the kept exception, if any, to the handler.
  void HandleCapturedExceptionInModalLoop() noexcept;

 private:
  void CaptureException(std::exception_ptr error) noexcept;

  std::exception_ptr captured_;
  TModalExceptionHandler modalExceptionHandler_;
};

// The one widget-set object, created by the binding's unit and freed by its finalisation.
extern TWidgetSet* WidgetSet;

// Defined once by each binding: makes the binding's widget set.
TWidgetSet* CreateWidgetSet();
