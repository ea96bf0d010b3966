// Decoding the program's picture: the platform's reader (through TBitmap::ReadStream, as the
// program does, and the decoder alone) beside SDL2_image, gdk-pixbuf and libXpm decoding the
// same text in the same run, and a memcpy of the same bytes as the floor. The peers are built
// in where this build found them. The decoder also reads a text of a million colours, whose
// colour table dominates its cost.
//
// xpm_decode_bench --write-many-colours=FILE writes that text to FILE and exits, so that a
// whole decoding process can be measured on it too (bench/xpmdecode_process.sh).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "classes/streams.h"
#include "graphics/bitmap.h"
#include "graphics/xpm_reader.h"

#if PW_HAVE_SDL2_IMAGE
#include <SDL_image.h>
#endif
#if PW_HAVE_GDK_PIXBUF
#include <gdk-pixbuf/gdk-pixbuf.h>
#endif
#if PW_HAVE_LIBXPM
#include <X11/xpm.h>
#endif

namespace {

const std::string& Picture() {
  static const std::string text = [] {
    std::ifstream in(std::string(PW_SOURCE_DIR) + "/app/picture.xpm", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return text;
}

// A million colours of four characters, whose codes spread over 53 characters at every
// position (53^4 combinations, nearly eight per colour), then 100 rows of 1,000 pixels that
// use codes from all over the table. The colour lines take the short form "CCCC c #RGB".
const std::string& ManyColours() {
  static const std::string text = [] {
    static constexpr std::string_view kAlphabet =
        ".,-*abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVW";
    constexpr uint32_t kColours = 1000000;
    constexpr uint32_t kSpan = 53 * 53 * 53 * 53;
    static_assert(kAlphabet.size() == 53);
    // Multiplying by a number prime to 53 spreads the positions over the span without
    // repeating a code.
    auto append = [](std::string& out, uint32_t i) {
      uint32_t v = static_cast<uint32_t>(uint64_t{i} * 7919 % kSpan);
      char code[4];
      for (int k = 3; k >= 0; --k, v /= 53) code[k] = kAlphabet[v % 53];
      out.append(code, 4);
    };
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string t = "/* XPM */\nstatic char *many[] = {\n\"1000 100 1000000 4\",\n";
    for (uint32_t i = 0; i < kColours; ++i) {
      t += '"';
      append(t, i);
      t += " c #";
      t += kHex[i % 16];
      t += kHex[i / 16 % 16];
      t += kHex[i / 256 % 16];
      t += "\"\n";
    }
    for (uint32_t y = 0; y < 100; ++y) {
      t += '"';
      for (uint32_t x = 0; x < 1000; ++x) append(t, (y * 1000 + x) * 10 % kColours);
      t += y + 1 < 100 ? "\",\n" : "\"}\n";
    }
    return t;
  }();
  return text;
}

// The process's minor page faults so far, from /proc/self/stat where the system has it (0
// elsewhere). Fresh memory costs a fault per page, so each benchmark reports its faults per
// iteration beside its time.
double MinorFaults() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // After the command name: state, ppid, pgrp, session, tty, tpgid, flags, then minflt.
  for (int i = 0; i < 8 && fields >> field; ++i) {
  }
  return std::atof(field.c_str());
}

// Counts what one iteration of a benchmark does: bytes of text and page faults.
class TIterationCounters {
 public:
  explicit TIterationCounters(benchmark::State& state, const std::string& text = Picture())
      : state_(state), bytes_(text.size()), faults_(MinorFaults()) {}
  ~TIterationCounters() {
    state_.SetBytesProcessed(static_cast<int64_t>(state_.iterations()) *
                             static_cast<int64_t>(bytes_));
    state_.counters["faults"] =
        benchmark::Counter(MinorFaults() - faults_, benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state_;
  size_t bytes_;
  double faults_;
};

void BM_Memcpy(benchmark::State& state) {
  const std::string& text = Picture();
  std::unique_ptr<char[]> copy(new char[text.size()]);
  TIterationCounters counters(state);
  for (auto _ : state) {
    std::memcpy(copy.get(), text.data(), text.size());
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// What the image-list data reader does: a new bitmap reads the image from a memory stream
// (one copy of the bytes into the record, then the decoding from that copy).
void BM_TBitmapReadStream(benchmark::State& state) {
  TMemoryStream stream;
  stream.LoadFromBytes(Picture());
  TIterationCounters counters(state);
  for (auto _ : state) {
    stream.SetPosition(0);
    TBitmap bitmap;
    bitmap.ReadStream(stream, true, stream.Size());
    benchmark::DoNotOptimize(bitmap.Image()->Pixels());
  }
}
BENCHMARK(BM_TBitmapReadStream)->Unit(benchmark::kMillisecond);

// The decoder alone, on text already in memory.
void DecodeText(benchmark::State& state, const std::string& text) {
  TIterationCounters counters(state, text);
  for (auto _ : state) {
    auto* image = new TBitmapImage;
    TReaderXPM().Read(text, *image);
    benchmark::DoNotOptimize(image->Pixels());
    image->Release();
  }
}

void BM_TReaderXPM(benchmark::State& state) { DecodeText(state, Picture()); }
BENCHMARK(BM_TReaderXPM)->Unit(benchmark::kMillisecond);

void BM_TReaderXPM_ManyColours(benchmark::State& state) { DecodeText(state, ManyColours()); }
BENCHMARK(BM_TReaderXPM_ManyColours)->Unit(benchmark::kMillisecond);

#if PW_HAVE_SDL2_IMAGE
void BM_SDL2_image(benchmark::State& state) {
  const std::string& text = Picture();
  TIterationCounters counters(state);
  for (auto _ : state) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* surface = IMG_LoadXPM_RW(rw);
    SDL_RWclose(rw);
    if (!surface || surface->w != 1280) state.SkipWithError("SDL2_image failed");
    benchmark::DoNotOptimize(surface);
    SDL_FreeSurface(surface);
  }
}
BENCHMARK(BM_SDL2_image)->Unit(benchmark::kMillisecond);
#endif

#if PW_HAVE_GDK_PIXBUF
void BM_gdk_pixbuf(benchmark::State& state) {
  const std::string& text = Picture();
  TIterationCounters counters(state);
  for (auto _ : state) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("xpm", nullptr);
    gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(text.data()), text.size(),
                            nullptr);
    gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (!pixbuf || gdk_pixbuf_get_width(pixbuf) != 1280) state.SkipWithError("gdk-pixbuf failed");
    benchmark::DoNotOptimize(pixbuf);
    g_object_unref(loader);
  }
}
BENCHMARK(BM_gdk_pixbuf)->Unit(benchmark::kMillisecond);
#endif

#if PW_HAVE_LIBXPM
// libXpm's parser into its colour table and pixel indices (no display is needed for that);
// it takes seconds, so it runs once.
void BM_libXpm(benchmark::State& state) {
  std::string text = Picture();
  TIterationCounters counters(state);
  for (auto _ : state) {
    XpmImage image;
    if (XpmCreateXpmImageFromBuffer(text.data(), &image, nullptr) != XpmSuccess ||
        image.width != 1280)
      state.SkipWithError("libXpm failed");
    benchmark::DoNotOptimize(image.data);
    XpmFreeXpmImage(&image);
  }
}
BENCHMARK(BM_libXpm)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

}  // namespace

int main(int argc, char** argv) {
  static constexpr std::string_view kWrite = "--write-many-colours=";
  if (argc == 2 && std::string_view(argv[1]).starts_with(kWrite)) {
    std::ofstream out(argv[1] + kWrite.size(), std::ios::binary);
    out << ManyColours();
    return out.flush() ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
