// SPDX-License-Identifier: MIT
// StackBlur at the sizes and radii the effects use, beside a plain copy of the same pixels
// (the least any pass over them can cost). The glow at its largest softness (9) blurs with
// radius trunc(10 * 9 + 5) = 95; the drop shadow's default softness (0.3) gives radius 8.
// The whole drop shadow (mask, silhouette, blur and knock-out) runs on a 1024 x 768 picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vector/core/values/bitmap.h"
#include "vector/core/objects/persistent.h"
#include "vector/host/effects/effects.h"
#include "vector/host/effects/stack_blur.h"

namespace {

// A picture as the glow and the shadow blur it: the object's silhouette filled with one
// colour (gold at opacity 0.9, premultiplied), here an ellipse with a soft edge, on
// transparency.
std::vector<std::uint32_t> MakePicture(std::int32_t Width, std::int32_t Height) {
  std::vector<std::uint32_t> Pixels(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height));
  const double CX = Width / 2.0, CY = Height / 2.0, RX = 0.4 * Width, RY = 0.4 * Height;
  for (std::int32_t Y = 0; Y < Height; ++Y)
    for (std::int32_t X = 0; X < Width; ++X) {
      const double DX = (X + 0.5 - CX) / RX, DY = (Y + 0.5 - CY) / RY;
      // Coverage falls from 1 to 0 over about two pixels across the outline.
      const double Inside = std::clamp((1 - std::sqrt(DX * DX + DY * DY)) * std::min(RX, RY) / 2 + 0.5, 0.0, 1.0);
      const auto Alpha = static_cast<std::uint32_t>(std::lround(229 * Inside));
      const auto Scale = [Alpha](std::uint32_t C) { return (C * Alpha + 127) / 255; };
      Pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(X)] =
          Alpha << 24 | Scale(0xFF) << 16 | Scale(0xD7) << 8 | Scale(0x00);
    }
  return Pixels;
}

void BM_StackBlur(benchmark::State& State) {
  const auto Width = static_cast<std::int32_t>(State.range(0));
  const auto Height = static_cast<std::int32_t>(State.range(1));
  const auto Radius = static_cast<std::int32_t>(State.range(2));
  const std::vector<std::uint32_t> Original = MakePicture(Width, Height);
  std::vector<std::uint32_t> Pixels = Original;
  for (auto _ : State) {
    State.PauseTiming();
    std::memcpy(Pixels.data(), Original.data(), Pixels.size() * sizeof(std::uint32_t));
    State.ResumeTiming();
    ko::StackBlur(Pixels.data(), Width, Height, Radius);
    benchmark::DoNotOptimize(Pixels.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) *
                          static_cast<std::int64_t>(Pixels.size() * sizeof(std::uint32_t)));
}

// The drop shadow's pixel work at its default settings on an object's picture: the alpha
// mask, the silhouette in the shadow colour, the blur (radius 8) and the knock-out.
void BM_ShadowEffect(benchmark::State& State) {
  const auto Width = static_cast<std::int32_t>(State.range(0));
  const auto Height = static_cast<std::int32_t>(State.range(1));
  const std::vector<std::uint32_t> Original = MakePicture(Width, Height);
  ko::TkoBitmap Picture(Width, Height);
  const ko::TkoOwned<ko::TkoShadowEffect> Shadow(new ko::TkoShadowEffect(nullptr));
  for (auto _ : State) {
    State.PauseTiming();
    std::memcpy(Picture.GetBits(), Original.data(), Original.size() * sizeof(std::uint32_t));
    State.ResumeTiming();
    Shadow->ProcessEffect(nullptr, &Picture, 1);
    benchmark::DoNotOptimize(Picture.GetBits());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) *
                          static_cast<std::int64_t>(Original.size() * sizeof(std::uint32_t)));
}

void BM_Memcpy(benchmark::State& State) {
  const auto Width = static_cast<std::int32_t>(State.range(0));
  const auto Height = static_cast<std::int32_t>(State.range(1));
  const std::vector<std::uint32_t> Source = MakePicture(Width, Height);
  std::vector<std::uint32_t> Target(Source.size());
  for (auto _ : State) {
    std::memcpy(Target.data(), Source.data(), Source.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(Target.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) *
                          static_cast<std::int64_t>(Source.size() * sizeof(std::uint32_t)));
}

}  // namespace

// Glow at Softness 9, then the drop shadow at its default Softness.
BENCHMARK(BM_StackBlur)->Args({1600, 1200, 95})->Args({1024, 768, 8})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadowEffect)->Args({1024, 768})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Args({1600, 1200})->Args({1024, 768})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
