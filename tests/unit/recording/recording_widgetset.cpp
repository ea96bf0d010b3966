/*
 * Turns each platform call into one line of text, such as "SetCaption(1,Main)", appended to Calls;
 * the canvas keeps its own drawing calls the same way. Each window gets the next handle counting
 * up from 1 and is kept in a map from handle to target, so that the Deliver methods can reach its
 * control; DestroyWindow removes the entry, and later deliveries to that handle do nothing. Queued
 * messages run only when AppProcessMessages or PromptDialog dispatches them, and prompt answers
 * come from a scripted queue.
 */
#include "recording/recording_widgetset.h"

#include <cstdio>
#include <cstdlib>

#include "graphics/bitmap.h"
#include "rtl/exceptions.h"
#include "rtl/platform.h"

namespace {

// Commas with no spaces, and an empty list gives an empty string: {1,-2,3} gives "1,-2,3".
std::string Join(std::initializer_list<long long> values) {
  std::string out;
  for (long long v : values) {
    if (!out.empty()) out += ',';
    out += std::to_string(v);
  }
  return out;
}

// A system colour prints as "sys" plus its low byte. Any other colour prints red, green and blue
// from the low, second and third bytes, so 0x00FF8000 gives "#0080FF". Both forms fit the 16-byte
// buffer.
std::string ColorText(TColor color) {
  char buffer[16];
  if (IsSystemColor(color)) {
    std::snprintf(buffer, sizeof buffer, "sys%u", static_cast<unsigned>(color & 0xFFu));
  } else {
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", static_cast<unsigned>(color & 0xFFu),
                  static_cast<unsigned>((color >> 8) & 0xFFu),
                  static_cast<unsigned>((color >> 16) & 0xFFu));
  }
  return buffer;
}

std::string RectText(const TRect& r) { return Join({r.Left, r.Top, r.Right, r.Bottom}); }

const char* StateText(TWindowState state) {
  switch (state) {
    case TWindowState::wsNormal:
      return "normal";
    case TWindowState::wsMinimized:
      return "minimized";
    case TWindowState::wsMaximized:
      return "maximized";
  }
  // Reached only for a value outside the three named states.
  return "?";
}

}  // namespace

// --- TRecordingCanvas ---

void TRecordingCanvas::FillRect(const TRect& rect, TColor color) {
  Calls.push_back("FillRect(" + RectText(rect) + "," + ColorText(color) + ")");
}

void TRecordingCanvas::DrawImage(int x, int y, TBitmapImage& image) {
  Calls.push_back("DrawImage(" + Join({x, y}) + "," + std::to_string(image.Width()) + "x" +
                  std::to_string(image.Height()) + ")");
  Images.push_back(&image);
}

void TRecordingCanvas::SetOriginAndClip(TPoint origin, const TRect& clip) {
  Calls.push_back("SetOriginAndClip(" + Join({origin.X, origin.Y}) + ";" + RectText(clip) + ")");
}

// --- TRecordingWidgetSet ---

void TRecordingWidgetSet::Record(std::string call) { Calls.push_back(std::move(call)); }

// An empty prefix matches every call, and a prefix longer than a call never matches it.
std::vector<std::string> TRecordingWidgetSet::CallsStartingWith(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : Calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

std::string TRecordingWidgetSet::Transcript() const {
  std::string out;
  for (const std::string& c : Calls) out += c + "\n";
  return out;
}

void TRecordingWidgetSet::AppInit(const std::string& title) { Record("AppInit(" + title + ")"); }

void TRecordingWidgetSet::DispatchPendingMessages(bool modal) {
  // Swapping the queue out first means that messages queued while this batch runs wait for the
  // next dispatch. Without this, a message that queues another could keep the loop running
  // forever.
  std::deque<std::function<void()>> batch;
  batch.swap(PendingMessages);
  for (auto& message : batch) {
    CallCapturing(message);
    // Only in a modal loop is each capture handled right after its message. Otherwise it stays
    // captured for the caller to rethrow.
    if (modal) HandleCapturedExceptionInModalLoop();
  }
}

void TRecordingWidgetSet::AppProcessMessages() {
  Record("AppProcessMessages");
  // As in a real binding, nothing unwinds through the dispatch: the exception is carried out
  // of it and rethrown once the dispatch is over.
  DispatchPendingMessages(false);
  // The rethrow comes after every message in the batch has run, so a raising message does not stop
  // the ones after it.
  RethrowCapturedException();
}

void TRecordingWidgetSet::AppWaitMessage() {
  Record("AppWaitMessage");
  // A hook takes over the wait entirely and does not count toward the limit.
  if (OnWait) {
    OnWait();
    return;
  }
  // Counts only the waits that had no hook, over the object's whole life. With kMaxIdleWaits at
  // 1000, the 1001st such wait aborts the binary.
  if (++idleWaits_ > kMaxIdleWaits) {
    rtl_platform::WriteConsoleError("recording widget set: the run loop never ended\n");
    std::abort();
  }
}

void TRecordingWidgetSet::AppRun(const std::function<void()>& runLoop) {
  Record("AppRun");
  runLoop();
}

void TRecordingWidgetSet::AppMinimize(THandle mainWindow, int left, int top, int width) {
  Record("AppMinimize(" + Join({static_cast<long long>(mainWindow), left, top, width}) + ")");
}

void TRecordingWidgetSet::AppRestore(THandle mainWindow) {
  Record("AppRestore(" + std::to_string(mainWindow) + ")");
}

int TRecordingWidgetSet::ScreenPixelsPerInch() {
  Record("ScreenPixelsPerInch");
  return PixelsPerInch;
}

TColor TRecordingWidgetSet::ResolveColor(TColor color) {
  // The button face as Windows' default scheme has it.
  if (color == clBtnFace) return RGBToColor(240, 240, 240);
  return color;
}

THandle TRecordingWidgetSet::CreateFormWindow(TWSWindowTarget* target,
                                              const TFormWindowParams& params) {
  Record("CreateFormWindow(" + params.Caption + "," + (params.Sizeable ? "sizeable" : "fixed") +
         "," + (params.OwnedByApplication ? "owned" : "unowned") + ")");
  // The failure check comes before the handle is taken, so a failed creation uses no handle and
  // registers no target.
  if (!FailCreateWindow.empty()) throw Exception(FailCreateWindow);
  // The first window gets handle 1, the next gets 2, and so on. Handles are never reused after
  // DestroyWindow.
  const THandle handle = nextHandle_++;
  windows_[handle] = target;
  return handle;
}

void TRecordingWidgetSet::DestroyWindow(THandle window) {
  Record("DestroyWindow(" + std::to_string(window) + ")");
  windows_.erase(window);
}

void TRecordingWidgetSet::SetFormBounds(THandle window, int left, int top, int clientWidth,
                                        int clientHeight) {
  Record("SetFormBounds(" +
         Join({static_cast<long long>(window), left, top, clientWidth, clientHeight}) + ")");
}

void TRecordingWidgetSet::ShowWindow(THandle window, bool visible, TWindowState state) {
  Record("ShowWindow(" + std::to_string(window) + "," + (visible ? "show" : "hide") + "," +
         StateText(state) + ")");
}

void TRecordingWidgetSet::SetCaption(THandle window, const std::string& caption) {
  Record("SetCaption(" + std::to_string(window) + "," + caption + ")");
}

void TRecordingWidgetSet::Invalidate(THandle window) {
  Record("Invalidate(" + std::to_string(window) + ")");
}

void TRecordingWidgetSet::SetScrollInfo(THandle window, TScrollBarKind bar, int rangeMax, int page,
                                        int position, bool visible) {
  Record("SetScrollInfo(" + std::to_string(window) + "," +
         (bar == TScrollBarKind::sbHorizontal ? "horz" : "vert") + "," +
         Join({rangeMax, page, position}) + "," + (visible ? "visible" : "hidden") + ")");
}

TModalResult TRecordingWidgetSet::PromptDialog(const std::string& caption, const std::string& text,
                                               TMsgDlgType type) {
  Record("PromptDialog(" + caption + ")");
  // The prompt is stored before OnPrompt runs, so the hook can already see it in Prompts.
  Prompts.push_back({caption, text, type});
  rtl_platform::WriteConsoleError("[prompt " + caption + "] " + text + "\n");
  if (OnPrompt) OnPrompt();
  // Messages queued before the call, or by OnPrompt, run while the dialog is up and before the
  // answer is taken.
  DispatchPendingMessages(true);
  // An empty script answers mrCancel, so a test with no answers still gets a result.
  if (PromptAnswers.empty()) return mrCancel;
  const TModalResult answer = PromptAnswers.front();
  PromptAnswers.pop_front();
  return answer;
}

TWSWindowTarget* TRecordingWidgetSet::Target(THandle window) const {
  auto it = windows_.find(window);
  // An unknown or destroyed handle gives nullptr, which the Deliver methods treat as a window with
  // no control.
  return it == windows_.end() ? nullptr : it->second;
}

void TRecordingWidgetSet::DeliverClientResized(THandle window, int clientWidth, int clientHeight) {
  if (TWSWindowTarget* t = Target(window)) t->WSClientResized(clientWidth, clientHeight);
}

void TRecordingWidgetSet::DeliverPaint(THandle window, TWSCanvas& canvas) {
  if (TWSWindowTarget* t = Target(window)) t->WSPaint(canvas);
}

void TRecordingWidgetSet::DeliverClose(THandle window) {
  if (TWSWindowTarget* t = Target(window)) t->WSCloseRequest();
}

void TRecordingWidgetSet::DeliverMinimize(THandle window) {
  if (TWSWindowTarget* t = Target(window)) t->WSMinimizeRequest();
}

// Returns a new recording widget set. The caller owns it.
TWidgetSet* CreateWidgetSet() { return new TRecordingWidgetSet; }
