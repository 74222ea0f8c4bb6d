// The score in large LED digits, over the six ratios that it is made of. User-interface thread only.
#pragma once

#include <optional>

#include "host/benchmarks/benchmark_score.h"
#include "host/render/paint_context.h"

namespace zorv::host {

// Without results it shows dimmed zeros.
void DrawScorePanel(const PaintContext& context, const RECT& panel, const std::optional<BenchmarkSextet>& results);

}  // namespace zorv::host
