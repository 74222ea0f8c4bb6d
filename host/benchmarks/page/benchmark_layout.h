// Where the parts of the Benchmarks canvas lie, for painting and for hit testing.
#pragma once

#include <windows.h>

#include <array>

#include "host/benchmarks/benchmark_kind.h"

namespace zorv::host {

// What an entry does not show is empty.
struct BenchmarkLayout {
  int dpi = USER_DEFAULT_SCREEN_DPI;  // lower than the window's when the score panel has to shrink
  RECT title{};
  std::array<RECT, 2> dials{};
  RECT scorePanel{};
  RECT footer{};  // holds all that follows
  RECT progress{};
  RECT folder{};
  RECT folderButton{};
  RECT startButton{};
  RECT status{};
};

int ScorePanelDpi(const RECT& bounds, int dpi);

BenchmarkLayout LayOutBenchmark(BenchmarkKind kind, const RECT& bounds, int dpi);

}  // namespace zorv::host
