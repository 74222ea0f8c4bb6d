// The recorded runs, kept in step with their file, which is read on first use. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/benchmarks/benchmark_kind.h"

namespace zorv::host {

struct BenchmarkRun {
  std::uint64_t id = 0;         // for this process only; a later run has a higher one
  std::int64_t recordedAt = 0;  // seconds since 1970
  double left = 0;              // in stored units
  double right = 0;
  std::wstring note;
};

// Beside the settings file; empty when that is.
std::wstring BenchmarkHistoryPath(const std::wstring& settings_path);

class BenchmarkHistory {
 public:
  // An empty path turns loading and saving off.
  explicit BenchmarkHistory(std::wstring path) : path_(std::move(path)) {}

  // Newest first.
  std::span<const BenchmarkRun> Runs(BenchmarkKind kind) { return RunsOf(kind); }

  // Each saves if it changed something.
  void AppendBenchmarkRun(BenchmarkKind kind, double left, double right, std::int64_t now);
  bool SetNote(BenchmarkKind kind, std::uint64_t id, const std::wstring& note);
  void Delete(BenchmarkKind kind, std::span<const std::uint64_t> ids);
  void Clear(BenchmarkKind kind);

 private:
  std::vector<BenchmarkRun>& RunsOf(BenchmarkKind kind);
  void LoadBenchmarkHistory();
  void SaveBenchmarkHistory() const;

  std::wstring path_;
  bool loaded_ = false;
  std::array<std::vector<BenchmarkRun>, kBenchmarkKindCount> runs_;
  std::uint64_t next_id_ = 1;
};

}  // namespace zorv::host
