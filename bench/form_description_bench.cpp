// The main form's description: the join of its constant pieces at unit initialisation and the
// construction of Form1 from it, each beside the floor of copying its bytes once. The heap is
// counted by replacing the global allocation functions, so each run also reports the peak and
// every block of a megabyte or more that lived during one construction: which copies of the
// description exist, and when each is freed.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "classes/component.h"
#include "form1_description.h"
#include "resources/lresources.h"
#include "unit1.h"
#include "units.h"

namespace {

// Heap accounting. Each block carries its size in a header so that the deallocation knows it.
std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};
constexpr size_t kLarge = 1 << 20;
constexpr size_t kHeader = alignof(std::max_align_t);

struct LargeEvent {
  bool allocated;
  size_t size;
  size_t liveAfter;
};
// Filled only while a traced construction runs; reserved up front so that recording allocates
// nothing.
std::vector<LargeEvent>* g_trace = nullptr;

void* Allocate(size_t size) {
  void* raw = std::malloc(size + kHeader);
  if (!raw) throw std::bad_alloc();
  std::memcpy(raw, &size, sizeof size);
  const size_t live = g_live.fetch_add(size) + size;
  size_t peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  if (g_trace && size >= kLarge && g_trace->size() < g_trace->capacity())
    g_trace->push_back({true, size, live});
  return static_cast<char*>(raw) + kHeader;
}

void Release(void* p) {
  if (!p) return;
  void* raw = static_cast<char*>(p) - kHeader;
  size_t size;
  std::memcpy(&size, raw, sizeof size);
  const size_t live = g_live.fetch_sub(size) - size;
  if (g_trace && size >= kLarge && g_trace->size() < g_trace->capacity())
    g_trace->push_back({false, size, live});
  std::free(raw);
}

size_t DescriptionSize() {
  size_t total = 0;
  for (size_t i = 0; i < Form1DescriptionPieceCount; ++i) total += Form1DescriptionPieces[i].size();
  return total;
}

std::span<const std::string_view> Pieces() {
  return {Form1DescriptionPieces, Form1DescriptionPieceCount};
}

// The joined value of registration, as a fresh list of its own.
struct Registered {
  Registered() {
    saved = LResources;
    LResources = &list;
    list.Add("TForm1", "FORMDATA", Pieces());
  }
  ~Registered() { LResources = saved; }
  TLResourceList list;
  TLResourceList* saved;
};

void BM_JoinPieces(benchmark::State& state) {
  for (auto _ : state) {
    TLResourceList list;
    list.Add("TForm1", "FORMDATA", Pieces());
    benchmark::DoNotOptimize(list.Find("TForm1"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * DescriptionSize()));
}
BENCHMARK(BM_JoinPieces)->Unit(benchmark::kMillisecond);

// The floor of the join: one copy of the same bytes into one block allocated at its size.
void BM_CopyFloor(benchmark::State& state) {
  const size_t size = DescriptionSize();
  for (auto _ : state) {
    auto block = std::make_unique_for_overwrite<char[]>(size);
    size_t at = 0;
    for (std::string_view piece : Pieces()) {
      std::memcpy(block.get() + at, piece.data(), piece.size());
      at += piece.size();
    }
    benchmark::DoNotOptimize(block.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_CopyFloor)->Unit(benchmark::kMillisecond);

void BM_ConstructForm1(benchmark::State& state) {
  Registered registered;
  size_t peakAbove = 0;
  for (auto _ : state) {
    const size_t before = g_live.load();
    g_peak.store(before);
    TComponent owner(nullptr);
    TComponent* form = TForm1::ClassInfo.NewInstance(&owner);
    form->Create();
    benchmark::DoNotOptimize(form);
    peakAbove = g_peak.load() - before;
  }
  // The heap that one construction needed above what was live before it (the registered value
  // is live throughout), in bytes and in description-sized units.
  state.counters["peak_above_registered"] = static_cast<double>(peakAbove);
  state.counters["peak_in_descriptions"] =
      static_cast<double>(peakAbove) / static_cast<double>(DescriptionSize());
}
BENCHMARK(BM_ConstructForm1)->Unit(benchmark::kMillisecond);

// One traced construction: every large block in order, with the live heap after each step.
void ReportLargeBlocks() {
  std::vector<LargeEvent> events;
  events.reserve(64);
  const size_t beforeRegistration = g_live.load();
  g_peak.store(beforeRegistration);
  g_trace = &events;
  {
    Registered registered;
    TComponent owner(nullptr);
    TComponent* form = TForm1::ClassInfo.NewInstance(&owner);
    form->Create();
  }
  g_trace = nullptr;
  std::printf(
      "Large blocks of one registration and construction of Form1 (description %zu "
      "bytes):\n",
      DescriptionSize());
  // The blocks are told apart by their sizes, which the description fixes.
  const size_t description = DescriptionSize();
  auto what = [description](size_t size) {
    if (size == description) return "description (the joined value)";
    if (size == description - 233) return "Bitmap value block";
    if (size == description - 251) return "XPM text kept by the bitmap";
    if (size == 1280u * 1024u * 4u) return "pixels";
    return "other";
  };
  for (const LargeEvent& e : events)
    std::printf("  %-5s %9zu bytes  live heap after %10zu  %s\n", e.allocated ? "alloc" : "free",
                e.size, e.liveAfter - beforeRegistration, what(e.size));
  std::printf("  peak live heap: %zu bytes\n\n", g_peak.load() - beforeRegistration);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

int main(int argc, char** argv) {
  LResourcesUnit.Initialization();
  ReportLargeBlocks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  LResourcesUnit.Finalization();
  return 0;
}
