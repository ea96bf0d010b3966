// A widget set for the unit tests: it records every call with its arguments, in order, answers
// prompt dialogs from a script, and lets a test deliver what a window would report (a new
// client size, a paint request, a close or minimise request) to the window's control.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "widgetset/widgetset.h"

// Records the drawing calls of one paint request.
class TRecordingCanvas : public TWSCanvas {
 public:
  explicit TRecordingCanvas(TRect paintRect) : paintRect_(paintRect) {}

  void FillRect(const TRect& rect, TColor color) override;
  void DrawImage(int x, int y, TBitmapImage& image) override;
  void SetOriginAndClip(TPoint origin, const TRect& clip) override;
  TRect PaintRect() const override { return paintRect_; }

  // "FillRect(l,t,r,b,#RRGGBB)", "DrawImage(x,y,WxH)", "SetOriginAndClip(x,y;l,t,r,b)".
  std::vector<std::string> Calls;
  // The image records drawn, in order.
  std::vector<TBitmapImage*> Images;

 private:
  TRect paintRect_;
};

class TRecordingWidgetSet : public TWidgetSet {
 public:
  struct TPrompt {
    std::string Caption;
    std::string Text;
    TMsgDlgType Type;
  };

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

  // What a window reports, delivered straight to its control (outside any dispatch, so an
  // exception reaches the caller).
  void DeliverClientResized(THandle window, int clientWidth, int clientHeight);
  void DeliverPaint(THandle window, TWSCanvas& canvas);
  void DeliverClose(THandle window);
  void DeliverMinimize(THandle window);
  TWSWindowTarget* Target(THandle window) const;

  // The calls made so far, one string each, e.g. "SetFormBounds(1,346,268,470,300)".
  std::vector<std::string> Calls;
  // The calls whose text starts with `prefix`.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
  // Every call made, one per line.
  std::string Transcript() const;

  // Messages that AppProcessMessages handles, one step's worth at a time: each call takes
  // the messages queued so far, runs each one as a window procedure would (an exception is
  // captured and rethrown after the dispatch). A prompt dialog, while it is up, dispatches the
  // messages queued by then as the bindings' modal loops do: what each raises goes to the
  // modal handling right after it.
  std::deque<std::function<void()>> PendingMessages;
  // Run by AppWaitMessage; a run loop that waits this many times without a hook fails the test
  // binary instead of hanging it.
  std::function<void()> OnWait;
  static constexpr int kMaxIdleWaits = 1000;

  // Answers for PromptDialog, taken in order; with none left the dialog answers mrCancel,
  // as closing it would. Each prompt is also written to standard error, so that death tests
  // can see it.
  std::deque<TModalResult> PromptAnswers;
  std::vector<TPrompt> Prompts;
  // Run inside PromptDialog before it dispatches and answers (while the dialog is "up").
  std::function<void()> OnPrompt;

  // When set, CreateFormWindow raises this message instead of making a window.
  std::string FailCreateWindow;
  int PixelsPerInch = 120;

 private:
  void Record(std::string call);
  // Runs the messages queued so far, each captured; in a modal loop each exception is handed to
  // the modal handling right after its message.
  void DispatchPendingMessages(bool modal);

  THandle nextHandle_ = 1;
  std::map<THandle, TWSWindowTarget*> windows_;
  int idleWaits_ = 0;
};
