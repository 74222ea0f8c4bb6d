// The JSON reader on large documents of numbers and short keys.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "core/json/reader.h"
#include "core/json/writer.h"

namespace {

using namespace zorv;

constexpr int kRuns = 5;

// An array of objects whose members are counts and measurements by turns, like the frames of a trace.
std::string MakeDocument(std::size_t bytes, int members) {
  std::mt19937 random;
  std::string text = "[";
  while (text.size() < bytes) {
    core::JsonWriter writer;
    writer.BeginObject();
    for (int member = 0; member < members; ++member) {
      writer.WriteKey("k" + std::to_string(member)).WriteNumber(member % 2 ? random() / 43e6 : random() % 1'000'000);
    }
    writer.EndObject();
    text += writer.Finish() + ',';
  }
  text.back() = ']';
  return text;
}

double MegabytesPerSecond(std::size_t megabytes, int members) {
  const std::string text = MakeDocument(megabytes * 1'000'000, members);
  double best = 0;
  for (int run = 0; run < kRuns; ++run) {
    core::JsonParseResult result;  // freed outside the timed part
    const double milliseconds = bench::BestMilliseconds(1, [&] {
      result = core::ParseJsonWithLimits(text, {.maxValues = UINT64_MAX, .maxArrayElements = UINT64_MAX});
    });
    if (!result.value) std::abort();
    best = std::max(best, text.size() / 1000.0 / milliseconds);
  }
  return best;
}

}  // namespace

int main() {
  const double small = MegabytesPerSecond(2, 12);
  const double large = MegabytesPerSecond(20, 12);
  bench::ReportAtLeast("JSON reader, 20 MB", large, 100, "MB/s");
  bench::ReportAtLeast("JSON reader, 20 MB in objects of 1,024 members", MegabytesPerSecond(20, 1024), 100, "MB/s");
  bench::ReportAtMost("JSON reader, cost of a byte at 20 MB against 2 MB", small / large, 1.5, "x");
}
