// TWin32WidgetSet: the Win32 binding of the widget-set seam. It owns the window class that all
// of the platform's windows use, the hidden application window that stands for the program
// (owner of the form windows, bearer of the taskbar button) and the knowledge of which form
// window is the main one.
#pragma once

#include <memory>
#include <string>

#include "rtl/win32/win32_api.h"
#include "widgetset/widgetset.h"

struct TWin32WindowInfo;

class TWin32WidgetSet final : public TWidgetSet {
 public:
  TWin32WidgetSet();
  ~TWin32WidgetSet() override;
  TWin32WidgetSet(const TWin32WidgetSet&) = delete;
  TWin32WidgetSet& operator=(const TWin32WidgetSet&) = delete;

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

  // The hidden application window; null before AppInit.
  HWND AppHandle() const { return appWindow_; }
  // The main window: the first form window made that still exists; null when there is none.
  HWND MainWindow() const { return mainWindow_; }
  HINSTANCE Instance() const { return instance_; }
  ATOM WindowClass() const { return windowClass_; }

  // Called by the window procedure when a form window is going away.
  void FormWindowDestroyed(HWND window);

 private:
  // Registers the window class once: double clicks only (no redraw-on-resize styles), the
  // arrow cursor, the executable's "MAINICON" or else Windows' standard application icon, and
  // no background brush. Raises when Windows refuses.
  void RegisterWindowClass();
  // Creates the hidden application window titled `title` at (0, 0) with no size, without
  // owner, and takes Maximize, Size and Move out of its system menu. Raises on failure.
  HWND CreateAppWindow(const std::string& title);

  HINSTANCE instance_ = nullptr;
  ATOM windowClass_ = 0;
  HWND appWindow_ = nullptr;
  HWND mainWindow_ = nullptr;
};
