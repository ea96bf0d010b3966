// Decoding the program's picture: the platform's reader (through TBitmap::ReadStream, as the
// program does, and the decoder alone) beside SDL2_image, gdk-pixbuf and libXpm decoding the
// same text in the same run, and a memcpy of the same bytes as the floor. The peers are built
// in where this build found them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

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
  explicit TIterationCounters(benchmark::State& state) : state_(state), faults_(MinorFaults()) {}
  ~TIterationCounters() {
    state_.SetBytesProcessed(static_cast<int64_t>(state_.iterations()) *
                             static_cast<int64_t>(Picture().size()));
    state_.counters["faults"] =
        benchmark::Counter(MinorFaults() - faults_, benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state_;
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
void BM_TReaderXPM(benchmark::State& state) {
  const std::string& text = Picture();
  TIterationCounters counters(state);
  for (auto _ : state) {
    auto* image = new TBitmapImage;
    TReaderXPM().Read(text, *image);
    benchmark::DoNotOptimize(image->Pixels());
    image->Release();
  }
}
BENCHMARK(BM_TReaderXPM)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
