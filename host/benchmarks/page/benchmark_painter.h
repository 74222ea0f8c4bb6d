// Paints the Benchmarks canvas. User-interface thread only.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "host/benchmarks/benchmark_runner.h"
#include "host/render/gauge_dial.h"
#include "host/render/led_meter_animation.h"

namespace zorv::host {

enum class BenchmarkButton { kStart, kChooseFolder };

struct BenchmarkView {
  BenchmarkState state;
  BenchmarkActivity activity = BenchmarkActivity::kIdle;
  std::optional<BenchmarkSextet> runAllResults;
  std::wstring diskFolder;
  std::optional<BenchmarkButton> focus;
};

// What one target, the window or a video, keeps between frames.
struct BenchmarkPaintCache {
  void Release();

  std::array<DialFaceCache, 2> faces;
  LedMeterAnimation progress;
};

void PaintBenchmarksPage(const PaintContext& context, const RECT& bounds, const BenchmarkView& view,
                         BenchmarkPaintCache& cache);

}  // namespace zorv::host
