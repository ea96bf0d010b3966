// A small program that drives the Win32 binding directly, without forms, so that the binding
// can be checked under Wine on its own: one main window with a target that fills its client
// area with the button-face colour and draws a test image (with a few transparent pixels) at
// its top-left corner, running until the window is closed.
//
//   ws_probe [--pattern=FILE]  writes the test image there as RGBA (alpha 0 = transparent)
//            [--report=FILE]   writes what the binding made of the application window
//            [--counts=FILE]   once the window has closed, writes how often it painted and
//                               how often the binding built the image's bitmap section
//            [--prompt]        shows the prompt dialog instead; exits with its answer (1 or 2)
//            [--raise-in-paint] the first paint raises; exits with 3 once the run loop
//                               caught exactly that exception
//            [--fault]         writes through a null pointer
//            [--divide]        divides an integer by zero
//            [--rtl-checks=FILE --log-dir=DIR] exercises the run-time's platform hook and
//                               writes what each call answered to FILE, one key=value a line
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "graphics/bitmap.h"
#include "rtl/exceptions.h"
#include "rtl/platform.h"
#include "rtl/system.h"
#include "widgetset/win32/win32_bitmap.h"
#include "widgetset/win32/win32_widgetset.h"

namespace {

constexpr int kPatternWidth = 300;
constexpr int kPatternHeight = 200;

// A pattern in which every pixel differs from its neighbours, so that an offset, a flipped
// row order or swapped colour channels all show. A block of pixels near the right edge is
// transparent and must show the colour underneath.
uint32_t PatternPixel(int x, int y) {
  if (x >= 260 && x < 290 && y >= 10 && y < 40) return 0x00000000u;
  const uint32_t r = static_cast<uint32_t>(x) & 0xFFu;
  const uint32_t g = static_cast<uint32_t>(y) & 0xFFu;
  const uint32_t b = static_cast<uint32_t>(x * 3 + y * 7) & 0xFFu;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

class TProbeTarget final : public TWSWindowTarget {
 public:
  explicit TProbeTarget(TBitmapImage* image) : image_(image) {}
  THandle Handle = 0;
  bool Terminated = false;
  bool RaiseInPaint = false;
  int ClientWidth = 0;
  int ClientHeight = 0;
  int Left = 0;
  int Top = 0;
  int Paints = 0;
  int Builds = 0;

  void WSClientResized(int clientWidth, int clientHeight) override {
    ClientWidth = clientWidth;
    ClientHeight = clientHeight;
  }
  void WSMoved(int left, int top) override {
    Left = left;
    Top = top;
  }
  void WSPaint(TWSCanvas& canvas) override {
    if (RaiseInPaint) {
      RaiseInPaint = false;
      throw EInvalidOperation("probe paint failure");
    }
    canvas.SetOriginAndClip({0, 0}, {0, 0, ClientWidth, ClientHeight});
    canvas.FillRect({0, 0, ClientWidth, ClientHeight}, clBtnFace);
    canvas.DrawImage(0, 0, *image_);
    ++Paints;
    // Each build makes a new section and keeps it in the image record's native slot. Its handle
    // is new: a freed handle's table slot comes back only with a new count in its upper bits.
    const auto* native = reinterpret_cast<const TWin32Bitmap*>(image_->NativeHandle());
    HBITMAP section = native ? native->Section : nullptr;
    if (section != builtSection_) {
      builtSection_ = section;
      if (section) ++Builds;
    }
  }
  void WSCloseRequest() override { Terminated = true; }
  void WSMinimizeRequest() override { WidgetSet->AppMinimize(Handle, Left, Top, ClientWidth); }

 private:
  TBitmapImage* image_;
  HBITMAP builtSection_ = nullptr;
};

std::string Option(const std::string& name) {
  for (int i = 1; i <= ParamCount(); ++i) {
    const std::string arg = ParamStr(i);
    if (arg == name) return "1";
    if (arg.rfind(name + "=", 0) == 0) return arg.substr(name.size() + 1);
  }
  return {};
}

void WritePattern(const std::string& path) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  for (int y = 0; y < kPatternHeight; ++y) {
    for (int x = 0; x < kPatternWidth; ++x) {
      const uint32_t p = PatternPixel(x, y);
      const unsigned char rgba[4] = {
          static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
          static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)};
      std::fwrite(rgba, 1, 4, out);
    }
  }
  std::fclose(out);
}

// What the binding made of the application window, which the test driver cannot read from
// another process: the commands left in its system menu.
void WriteReport(const std::string& path, HWND app) {
  FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return;
  HMENU menu = GetSystemMenu(app, FALSE);
  const int count = menu ? GetMenuItemCount(menu) : -1;
  std::fprintf(out, "sysmenu_items=%d\n", count);
  const struct {
    const char* name;
    UINT command;
  } commands[] = {{"restore", SC_RESTORE},   {"move", SC_MOVE},         {"size", SC_SIZE},
                  {"minimize", SC_MINIMIZE}, {"maximize", SC_MAXIMIZE}, {"close", SC_CLOSE}};
  for (const auto& c : commands) {
    const bool present = menu && GetMenuState(menu, c.command, MF_BYCOMMAND) != 0xFFFFFFFFu;
    std::fprintf(out, "sysmenu_%s=%d\n", c.name, present ? 1 : 0);
  }
  std::fclose(out);
}

// Each line is a call on the platform hook and what it answered; the test script knows what
// each should be.
void WriteRtlChecks(const std::string& path, const std::string& logDir) {
  FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return;
  using namespace rtl_platform;
  auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
  std::fprintf(out, "compare_case=%d\n", sign(CompareResourceNames("TForm1", "tFORM1")));
  std::fprintf(out, "compare_less=%d\n", sign(CompareResourceNames("FORMDATA", "FORMDATB")));
  std::fprintf(out, "compare_prefix=%d\n", sign(CompareResourceNames("TForm", "TForm1")));
  // The lengths are passed, so a zero byte inside a name is compared like any other byte.
  std::fprintf(
      out, "compare_inner_zero=%d\n",
      sign(CompareResourceNames(std::string_view("A\0B", 3), std::string_view("A\0C", 3))));
  std::fprintf(out, "compare_empty=%d\n", sign(CompareResourceNames("", "")));
  std::fprintf(out, "exe=%s\n", ExecutablePath("").c_str());
  std::string value = "unchanged";
  std::fprintf(out, "env_unset=%d\n", GetEnvironment("PW_PROBE_UNSET", value) ? 1 : 0);
  const bool set = GetEnvironment("PW_PROBE_VALUE", value);
  std::fprintf(out, "env_set=%d:%s\n", set ? 1 : 0, value.c_str());
  uintptr_t frames[8];
  std::fprintf(out, "backtrace=%d\n", Backtrace(frames, 8) > 0 ? 1 : 0);
  std::fprintf(out, "backtrace_zero=%zu\n", Backtrace(frames, 0));

  const std::string missing = logDir + "\\no such dir\\probe.log";
  std::fprintf(out, "log_missing_dir=%d\n", OpenLogFile(missing) == -1 ? -1 : 1);
  std::fprintf(out, "log_directory=%d\n", OpenLogFile(logDir) == -1 ? -1 : 1);
  for (const char* device : {"NUL", "nul.txt", "CON", "COM1", "lpt2.log", "\\\\.\\pipe\\probe"}) {
    const intptr_t file = OpenLogFile(device);
    std::fprintf(out, "log_device %s=%d\n", device, file == -1 ? -1 : 1);
    if (file != -1) CloseLogFile(file);
  }
  // Appended to what is there, created when missing; two opens append in turn.
  const std::string log = logDir + "\\probe.log";
  for (const char* line : {"first\n", "second\n"}) {
    const intptr_t file = OpenLogFile(log);
    std::fprintf(out, "log_open=%d\n", file == -1 ? -1 : 1);
    if (file != -1) {
      WriteLogFile(file, line);
      CloseLogFile(file);
    }
  }
  WriteConsoleOutput("console output\n");
  WriteConsoleError("console error\n");
  std::fclose(out);
}

}  // namespace

void ProgramBlock() {
  const std::string rtlChecks = Option("--rtl-checks");
  if (!rtlChecks.empty()) {
    WriteRtlChecks(rtlChecks, Option("--log-dir"));
    return;
  }
  if (!Option("--fault").empty()) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  if (!Option("--divide").empty()) {
    volatile int zero = 0;
    volatile int result = 10 / zero;
    static_cast<void>(result);
  }

  WidgetSet = CreateWidgetSet();
  auto* widgetSet = static_cast<TWin32WidgetSet*>(WidgetSet);
  widgetSet->AppInit("ws_probe");

  if (!Option("--prompt").empty()) {
    const TModalResult answer = WidgetSet->PromptDialog(
        "ws_probe", "Something failed.\r\rPress Ok to go on.\rPress Cancel to stop.",
        TMsgDlgType::mtError);
    delete WidgetSet;
    WidgetSet = nullptr;
    Halt(answer);
  }

  const std::string pattern = Option("--pattern");
  if (!pattern.empty()) WritePattern(pattern);
  const std::string report = Option("--report");
  if (!report.empty()) WriteReport(report, widgetSet->AppHandle());

  auto* image = new TBitmapImage;
  auto pixels = std::make_unique<uint32_t[]>(kPatternWidth * kPatternHeight);
  for (int y = 0; y < kPatternHeight; ++y) {
    for (int x = 0; x < kPatternWidth; ++x) pixels[y * kPatternWidth + x] = PatternPixel(x, y);
  }
  image->SetPixels(kPatternWidth, kPatternHeight, std::move(pixels));

  TProbeTarget target(image);
  target.RaiseInPaint = !Option("--raise-in-paint").empty();
  TFormWindowParams params;
  params.Caption = "Form1";
  target.Handle = WidgetSet->CreateFormWindow(&target, params);
  WidgetSet->SetFormBounds(target.Handle, 346, 268, 470, 300);
  WidgetSet->ShowWindow(target.Handle, true, TWindowState::wsNormal);

  int exitCode = 0;
  while (!target.Terminated) {
    try {
      WidgetSet->AppProcessMessages();
      if (!target.Terminated) WidgetSet->AppWaitMessage();
    } catch (const EInvalidOperation& e) {
      // The paint failure reached the run loop intact: its class and its message.
      if (std::strcmp(e.what(), "probe paint failure") == 0) exitCode = 3;
      target.Terminated = true;
    }
  }
  WidgetSet->DestroyWindow(target.Handle);
  const std::string counts = Option("--counts");
  if (!counts.empty()) {
    if (FILE* out = std::fopen(counts.c_str(), "w")) {
      std::fprintf(out, "paints=%d\nbuilds=%d\n", target.Paints, target.Builds);
      std::fclose(out);
    }
  }
  image->Release();
  delete WidgetSet;
  WidgetSet = nullptr;
  SetExitCode(exitCode);
}
