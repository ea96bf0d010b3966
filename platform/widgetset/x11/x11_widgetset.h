// TX11WidgetSet: the widget-set binding for the X Window System, through Xlib. One display
// connection, opened by AppInit, serves every window of the program; the run-time's "Error"
// box uses a connection of its own so that it works without the widget set.
//
// The Win32 roles map onto X11 as follows. The hidden application window becomes an unmapped
// group-leader window that carries the application title and class. A form window is an
// ordinary managed top-level window in that group, named with its caption. Its icon name is the
// application title: a window manager labels an iconified window with it (openbox's window list
// shows a window's caption while it is up and its icon name only while it is iconified), so the
// minimised program goes by its title, as its taskbar button does on Win32. Its class
// (WM_CLASS) is the application title as both instance and class name: window managers and task
// bars group the program's windows by it and match their rules for the program against it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rtl/x11/xlib_api.h"
#include "widgetset/widgetset.h"

class TX11Window;

// The atoms the binding uses, interned once when the display is opened.
struct TX11Atoms {
  Atom WmProtocols = 0;
  Atom WmDeleteWindow = 0;
  Atom WmClientLeader = 0;
  Atom Utf8String = 0;
  Atom NetWmName = 0;
  Atom NetWmIconName = 0;
  Atom NetWmPid = 0;
  Atom NetFrameExtents = 0;
  Atom NetWmWindowType = 0;
  Atom NetWmWindowTypeDialog = 0;
  Atom NetWmState = 0;
  Atom NetWmStateModal = 0;
  Atom NetWmStateMaximizedVert = 0;
  Atom NetWmStateMaximizedHorz = 0;
  Atom NetActiveWindow = 0;
};

class TX11WidgetSet final : public TWidgetSet {
 public:
  TX11WidgetSet();
  ~TX11WidgetSet() override;
  TX11WidgetSet(const TX11WidgetSet&) = delete;
  TX11WidgetSet& operator=(const TX11WidgetSet&) = delete;

  void AppInit(const std::string& title) override;
  void AppProcessMessages() override;
  void AppWaitMessage() override;
  void AppRun(const std::function<void()>& runLoop) override;
  void AppMinimize(THandle mainWindow, int left, int top, int width) override;
  void AppRestore(THandle mainWindow) override;
  int ScreenPixelsPerInch() override;
  TColor ResolveColor(TColor color) override;

  THandle CreateFormWindow(TWSWindowTarget* target, const TFormWindowParams& params) override;
  void DestroyWindow(THandle window) override;
  void SetFormBounds(THandle window, int left, int top, int clientWidth, int clientHeight) override;
  void ShowWindow(THandle window, bool visible, TWindowState state) override;
  void SetCaption(THandle window, const std::string& caption) override;
  void Invalidate(THandle window) override;
  void SetScrollInfo(THandle window, TScrollBarKind bar, int rangeMax, int page, int position,
                     bool visible) override;

  TModalResult PromptDialog(const std::string& caption, const std::string& text,
                            TMsgDlgType type) override;

  // --- for the binding's own parts ---
  Display* XDisplay() const { return display_; }
  int XScreen() const { return screen_; }
  Visual* XVisual() const { return visual_; }
  int XDepth() const { return depth_; }
  Window XRoot() const { return root_; }
  const TX11Atoms& Atoms() const { return atoms_; }
  Cursor ArrowCursor() const { return arrowCursor_; }
  // The graphics context every window paints with; its clip is reset after each use.
  GC PaintGC() const { return gc_; }
  // The server's pixel value for a colour (system colours resolved first).
  unsigned long PixelOf(TColor color);

  // X protocol errors are recorded by the binding's error handler instead of ending the
  // process. BeginErrorTrap syncs and forgets older errors; EndErrorTrap syncs and answers the
  // first error code recorded since (0 when none).
  void BeginErrorTrap();
  int EndErrorTrap();
  void RecordXError(const XErrorEvent& error);

  // Sets a text property both as the ICCCM property (`legacy`, STRING when the text is ASCII,
  // otherwise UTF8_STRING) and as its UTF-8 EWMH twin (`utf8`).
  void SetTextProperty(Window window, Atom legacy, Atom utf8, const std::string& text);
  // Gives a top-level window the class, group, process and protocol properties of the program.
  void SetCommonProperties(Window window);

  // Hands one event to the window it belongs to. While a modal dialog runs (`modal`), close
  // requests to other windows are dropped, as their owner would be disabled on Win32.
  void DispatchEvent(XEvent& event, bool modal);
  TX11Window* FindWindow(Window window) const;

 private:
  void RequireDisplay() const;
  void CloseDisplay();

  Display* display_ = nullptr;
  int screen_ = 0;
  Window root_ = 0;
  Window appWindow_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  GC gc_ = nullptr;
  Cursor arrowCursor_ = 0;
  TX11Atoms atoms_;
  std::string title_;
  int (*previousErrorHandler_)(Display*, XErrorEvent*) = nullptr;
  int trappedError_ = 0;
  std::map<Window, std::unique_ptr<TX11Window>> windows_;
  // How many event dispatches are in progress (a modal dialog inside a callback nests one in
  // another), and the windows destroyed meanwhile. Any of those dispatches may still be running
  // on such a window, so they are freed only once the outermost dispatch has returned.
  int dispatchDepth_ = 0;
  std::vector<std::unique_ptr<TX11Window>> destroyedDuringDispatch_;
};
