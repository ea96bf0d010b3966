// A small program that drives the X11 widget set directly, without forms, so that the binding
// can be tested on a real X server on its own. It opens one form window that paints the client
// area in the button-face colour and draws a generated 320 x 240 test image at (0, 0), and
// reports what the window tells its target on standard output, one line per event:
//   resized W H | moved L T | close
// and, once the window has closed, how often it painted and how often the binding built the
// server's copy of the image in that time:
//   paints P builds B
// Options:
//   --bounds L T W H   place the window before showing it (default 100 80 300 200)
//   --transparent      make the image's right half transparent
//   --throw-in-paint   the first paint raises; the loop reports "caught: MESSAGE" and exits 3
//   --prompt TYPE      show the prompt dialog (error, warning, information, confirmation,
//                      custom) before the window and exit with its answer (1 OK, 2 Cancel)
//   --minimize-restore after the first paint, minimise through AppMinimize; SIGUSR1 then
//                      restores through AppRestore
//   --error-box TEXT   show the run-time's "Error" box with TEXT (\n for line breaks) and exit
//   --expect W H FILE  write the client area a W x H window must show, as a PPM file, and exit
// Exit codes: 0 after a close request, 3 for a caught paint exception, 4 when AppInit raised.
// The test image's pixel (x, y) is red x mod 256, green y mod 256, blue 128 + 64 * ((x / 256
// + y / 256) mod 2), so that any misplaced or scaled pixel shows.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/bitmap.h"
#include "rtl/exceptions.h"
#include "rtl/platform.h"
#include "widgetset/widgetset.h"
#include "widgetset/x11/x11_bitmap.h"

namespace {

// Set by SIGUSR1: the test asks for the restore through AppRestore.
volatile sig_atomic_t restoreAsked = 0;
void OnRestoreSignal(int) { restoreAsked = 1; }

struct Options {
  int left = 100, top = 80, width = 300, height = 200;
  bool transparent = false;
  bool throwInPaint = false;
  bool minimizeRestore = false;
  const char* errorBox = nullptr;
  const char* expectFile = nullptr;
  int expectWidth = 0, expectHeight = 0;
  const char* prompt = nullptr;
};

class TProbeTarget final : public TWSWindowTarget {
 public:
  TProbeTarget(TBitmapImage& image, bool throwInPaint) : image_(image), throw_(throwInPaint) {}
  void WSClientResized(int w, int h) override {
    std::printf("resized %d %d\n", w, h);
    Flush();
  }
  void WSMoved(int l, int t) override {
    std::printf("moved %d %d\n", l, t);
    Flush();
  }
  void WSPaint(TWSCanvas& canvas) override {
    if (throw_) {
      throw_ = false;
      throw Exception("paint failed on purpose");
    }
    const TRect area = canvas.PaintRect();
    canvas.SetOriginAndClip({0, 0}, area);
    canvas.FillRect(area, clBtnFace);
    canvas.DrawImage(0, 0, image_);
    ++paints;
    // Each build makes a new pixmap and keeps it in the image record's native slot. Its id is
    // new: the connection hands out a freed id again only once its whole range is used up.
    const auto* native = reinterpret_cast<const TX11ImageHandle*>(image_.NativeHandle());
    const Pixmap pixmap = native ? native->Image : 0;
    if (pixmap != builtPixmap_) {
      builtPixmap_ = pixmap;
      if (pixmap) ++builds;
    }
  }
  void WSCloseRequest() override {
    std::printf("close\n");
    Flush();
    closed = true;
  }
  void WSMinimizeRequest() override {
    std::printf("minimize\n");
    Flush();
  }
  bool closed = false;
  int paints = 0;
  int builds = 0;

 private:
  static void Flush() { std::fflush(stdout); }
  TBitmapImage& image_;
  bool throw_;
  Pixmap builtPixmap_ = 0;
};

TBitmapImage* MakeImage(bool transparent) {
  const int width = 320, height = 240;
  auto pixels = std::make_unique<uint32_t[]>(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t r = x & 255, g = y & 255, b = 128 + 64 * ((x / 256 + y / 256) % 2);
      const uint32_t alpha = transparent && x >= width / 2 ? 0 : 255;
      pixels[static_cast<size_t>(y) * width + x] = alpha << 24 | r << 16 | g << 8 | b;
    }
  auto* image = new TBitmapImage();
  image->SetPixels(width, height, std::move(pixels));
  return image;
}

// What the client area must show: the image's opaque pixels over the button-face colour.
int WriteExpected(const Options& options) {
  std::FILE* file = std::fopen(options.expectFile, "wb");
  if (!file) return 1;
  TBitmapImage* image = MakeImage(options.transparent);
  std::fprintf(file, "P6\n%d %d\n255\n", options.expectWidth, options.expectHeight);
  for (int y = 0; y < options.expectHeight; ++y)
    for (int x = 0; x < options.expectWidth; ++x) {
      uint32_t argb = 0xFFF0F0F0u;
      if (x < image->Width() && y < image->Height()) {
        const uint32_t p = image->Pixels()[static_cast<size_t>(y) * image->Width() + x];
        if (p >> 24) argb = p;
      }
      const unsigned char rgb[3] = {static_cast<unsigned char>(argb >> 16),
                                    static_cast<unsigned char>(argb >> 8),
                                    static_cast<unsigned char>(argb)};
      std::fwrite(rgb, 1, 3, file);
    }
  std::fclose(file);
  image->Release();
  return 0;
}

TMsgDlgType PromptType(const char* name) {
  if (!std::strcmp(name, "warning")) return TMsgDlgType::mtWarning;
  if (!std::strcmp(name, "information")) return TMsgDlgType::mtInformation;
  if (!std::strcmp(name, "confirmation")) return TMsgDlgType::mtConfirmation;
  if (!std::strcmp(name, "custom")) return TMsgDlgType::mtCustom;
  return TMsgDlgType::mtError;
}

int Run(const Options& options) {
  try {
    WidgetSet->AppInit("ws_probe");
  } catch (const Exception& e) {
    std::printf("AppInit raised: %s\n", e.Message().c_str());
    return 4;
  }
  if (options.prompt) {
    const TModalResult answer = WidgetSet->PromptDialog(
        "ws_probe", "First line.\r\rThird line.\rLast line.", PromptType(options.prompt));
    std::printf("answer %d\n", answer);
    return answer;
  }
  TBitmapImage* image = MakeImage(options.transparent);
  TProbeTarget target(*image, options.throwInPaint);
  TFormWindowParams params;
  params.Caption = "Probe";
  const THandle window = WidgetSet->CreateFormWindow(&target, params);
  WidgetSet->SetFormBounds(window, options.left, options.top, options.width, options.height);
  WidgetSet->ShowWindow(window, true, TWindowState::wsNormal);
  int code = 0;
  bool minimized = false;
  try {
    while (!target.closed) {
      WidgetSet->AppProcessMessages();
      if (options.minimizeRestore && target.paints > 0 && !minimized) {
        minimized = true;
        WidgetSet->AppMinimize(window, options.left, options.top, options.width);
        std::printf("minimized\n");
        std::fflush(stdout);
      }
      if (restoreAsked) {
        restoreAsked = 0;
        WidgetSet->AppRestore(window);
        std::printf("restored\n");
        std::fflush(stdout);
      }
      if (!target.closed && !restoreAsked) WidgetSet->AppWaitMessage();
    }
  } catch (const Exception& e) {
    std::printf("caught: %s\n", e.Message().c_str());
    code = 3;
  }
  WidgetSet->DestroyWindow(window);
  image->Release();
  if (target.closed) std::printf("paints %d builds %d\n", target.paints, target.builds);
  return code;
}

}  // namespace

// --fault null|divide: installs the run-time's fault filter, prints "fault function ADDRESS"
// with the hexadecimal address of the function that faults, then writes through a null
// pointer or divides an integer by zero there. The functions have plain names, so that a test
// finds their place and size in the probe's symbol table.
extern "C" [[gnu::noinline]] void ProbeWriteThroughNull() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}
extern "C" [[gnu::noinline]] int ProbeDivideByZero() {
  volatile int zero = 0;
  return 10 / zero;
}

namespace {

int Fault(const std::string& kind) {
  rtl_platform::InstallFaultFilter();
  const bool divide = kind == "divide";
  const auto function = divide ? reinterpret_cast<uintptr_t>(&ProbeDivideByZero)
                               : reinterpret_cast<uintptr_t>(&ProbeWriteThroughNull);
  std::printf("fault function %llx\n", static_cast<unsigned long long>(function));
  std::fflush(stdout);
  if (divide) return ProbeDivideByZero() == 0 ? 5 : 6;
  ProbeWriteThroughNull();
  return 5;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--fault") == 0) return Fault(argv[2]);
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&] { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
    if (arg == "--bounds") {
      options.left = next();
      options.top = next();
      options.width = next();
      options.height = next();
    } else if (arg == "--transparent") {
      options.transparent = true;
    } else if (arg == "--throw-in-paint") {
      options.throwInPaint = true;
    } else if (arg == "--minimize-restore") {
      options.minimizeRestore = true;
    } else if (arg == "--prompt" && i + 1 < argc) {
      options.prompt = argv[++i];
    } else if (arg == "--error-box" && i + 1 < argc) {
      options.errorBox = argv[++i];
    } else if (arg == "--expect" && i + 3 < argc) {
      options.expectWidth = next();
      options.expectHeight = next();
      options.expectFile = argv[++i];
    }
  }
  if (options.expectFile) return WriteExpected(options);
  if (options.errorBox) {
    // The escaped line breaks become real ones, copied into a new string rather than replaced
    // in place.
    std::string text;
    for (std::string_view rest = options.errorBox; !rest.empty();) {
      const size_t at = rest.find("\\n");
      text.append(rest.substr(0, at));
      if (at == std::string_view::npos) break;
      text.push_back('\n');
      rest.remove_prefix(at + 2);
    }
    rtl_platform::ShowErrorBox(text);
    return 0;
  }
  struct sigaction action {};
  action.sa_handler = OnRestoreSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGUSR1, &action, nullptr);
  WidgetSet = CreateWidgetSet();
  const int code = Run(options);
  delete WidgetSet;
  WidgetSet = nullptr;
  return code;
}
