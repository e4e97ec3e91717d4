// BGRA -> yuv420p (BT.709 limited) of one 720 x 1280 frame on one thread:
// the recorder's converter on each SIMD path, and swscale set up as the
// recorder used to run it. Run on one core:  taskset -c 0 quib_bench_convert

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/recorder/YuvConvert.h"

namespace {

constexpr int kW = 720, kH = 1280;

struct Frame {
  std::vector<uint8_t> bgra = std::vector<uint8_t>(size_t{kW} * kH * 4);
  std::vector<uint8_t> y = std::vector<uint8_t>(size_t{kW} * kH), u = std::vector<uint8_t>(size_t{kW} * kH / 4),
                       v = std::vector<uint8_t>(size_t{kW} * kH / 4);
  Frame() {
    uint32_t state = 1;
    for (size_t i = 0; i < bgra.size(); ++i) {
      state = state * 1664525u + 1013904223u;
      bgra[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>((i / 4 % kW) / 3 + (state >> 28));
    }
  }
};

void BM_Convert(benchmark::State& state) {
  const auto path = static_cast<platform::SimdPath>(state.range(0));
  if (path > platform::BestSimdPath()) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  state.SetLabel(platform::SimdPathName(path));
  Frame f;
  for (auto _ : state) {
    platform::BgraToYuv420(f.bgra.data(), kW * 4, kW, kH, {f.y.data(), kW, f.u.data(), kW / 2, f.v.data(), kW / 2},
                           path);
    benchmark::DoNotOptimize(f.y.data());
  }
}
BENCHMARK(BM_Convert)
    ->Arg(static_cast<int>(platform::SimdPath::Scalar))
    ->Arg(static_cast<int>(platform::SimdPath::Sse2))
    ->Arg(static_cast<int>(platform::SimdPath::Avx2))
    ->Unit(benchmark::kMillisecond);

// Sets swscale up on every frame too, so it overstates its cost a little.
void BM_Swscale(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    platform::BgraToYuv420Swscale(f.bgra.data(), kW * 4, kW, kH, {f.y.data(), kW, f.u.data(), kW / 2, f.v.data(), kW / 2});
    benchmark::DoNotOptimize(f.y.data());
  }
}
BENCHMARK(BM_Swscale)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
