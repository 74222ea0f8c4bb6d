// The entries of the Benchmarks page, and all that differs between them. Texts are English.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/render/translation.h"

namespace zorv::host {

enum class BenchmarkKind { kCpu = 0, kGpu = 1, kDisk = 2, kInternet = 3, kScore = 4 };
inline constexpr int kBenchmarkKindCount = 5;

// One of a benchmark's two results. It is reported raw, kept in the history and the score as `raw / rawPerStored`,
// and shown as `raw / rawPerUnit`.
struct BenchmarkUnits {
  const wchar_t* label = L"";
  const wchar_t* phase = L"";  // the status while it is measured
  const wchar_t* unit = L"";
  double rawPerUnit = 1;
  double rawPerStored = 1;
  double baseScale = 900;
  bool integerScale = true;

  constexpr double Stored(double raw) const { return raw / rawPerStored; }
  constexpr double Shown(double stored) const { return stored / (rawPerUnit / rawPerStored); }
};

struct BenchmarkDescriptor {
  const wchar_t* name;
  const wchar_t* title;
  std::array<std::uint8_t, 3> faceRgb{};
  BenchmarkUnits left{};
  BenchmarkUnits right{};
  bool rightFirst = false;  // a file must be written before it can be read

  constexpr const wchar_t* PhaseAt(double progress) const {
    return ((progress < 0.5) != rightFirst ? left : right).phase;
  }
};

inline constexpr BenchmarkDescriptor kBenchmarkDescriptors[kBenchmarkKindCount] = {
    {N_(L"CPU"),
     N_(L"CPU Benchmark"),
     {21, 42, 28},
     {N_(L"Single core"), N_(L"Testing one CPU core…"), N_(L"Mops/sec"), 1, 1, 900, true},
     {N_(L"Multi core"), N_(L"Testing all CPU cores…"), N_(L"Gop/sec"), 1000, 1, 0.9, false}},
    {N_(L"GPU"),
     N_(L"GPU Benchmark"),
     {23, 36, 62},
     {N_(L"Compute"), N_(L"Testing GPU compute…"), N_(L"Gop/sec"), 1, 1, 90, true},
     {N_(L"Graphics"), N_(L"Testing GPU graphics…"), N_(L"Top/sec"), 1000, 1, 0.09, false}},
    {N_(L"Disk"),
     N_(L"Disk Benchmark"),
     {25, 55, 31},
     {N_(L"Read"), N_(L"Reading test file…"), N_(L"MB/sec"), 1e6, 1e6, 900, true},
     {N_(L"Write"), N_(L"Writing test file…"), N_(L"MB/sec"), 1e6, 1e6, 900, true},
     true},
    {N_(L"Internet"),
     N_(L"Internet Benchmark"),
     {21, 48, 54},
     {N_(L"Download"), N_(L"Testing download speed…"), N_(L"Mbps"), 125'000, 125'000, 900, true},
     {N_(L"Upload"), N_(L"Testing upload speed…"), N_(L"Mbps"), 125'000, 125'000, 900, true}},
    {N_(L"ZORV Score"), N_(L"ZORV Score")},
};

constexpr const BenchmarkDescriptor& DescribeBenchmark(BenchmarkKind kind) {
  return kBenchmarkDescriptors[static_cast<std::size_t>(kind)];
}

}  // namespace zorv::host
