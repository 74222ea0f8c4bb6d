/*
 * Holds the recorded runs of each benchmark kind in memory and writes the whole file again after a
 * change. Every access goes through RunsOf, which loads the file first, so a save cannot replace
 * runs that were never read. Clearing path_ is how a failed load turns saving off while the runs
 * in memory go on working.
 */
#include "host/benchmarks/history/benchmark_history.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

#include "host/benchmarks/history/history_file.h"
#include "host/render/text.h"
#include "platform/atomic_files.h"
#include "platform/corrupt_files.h"
#include "platform/guarded_files.h"

namespace zorv::host {
namespace {

// To what the editor can hold, but never through the middle of a character.
std::wstring CutNote(std::wstring note) {
  // The limit counts UTF-16 units here, whereas the file's reader counts whole characters, so a
  // loaded note can still be too long. If unit 1023 is a high surrogate, 1023 units are kept
  // instead of 1024.
  if (note.size() > kLongestBenchmarkNote) {
    note.resize(kLongestBenchmarkNote - (IS_HIGH_SURROGATE(note[kLongestBenchmarkNote - 1]) ? 1 : 0));
  }
  return note;
}

}  // namespace

std::wstring BenchmarkHistoryPath(const std::wstring& settings_path) {
  if (settings_path.empty()) return {};
  return std::filesystem::path(settings_path).replace_filename(L"benchmark-history.json");
}

void BenchmarkHistory::AppendBenchmarkRun(BenchmarkKind kind, double left, double right, std::int64_t now) {
  // Infinities and NaN have no form in JSON, so they are refused before they can reach the file.
  if (kind == BenchmarkKind::kScore || !std::isfinite(left) || !std::isfinite(right)) return;
  std::vector<BenchmarkRun>& runs = RunsOf(kind);
  // Not always the first: the clock may have been set back.
  const auto place = std::ranges::find_if(runs, [&](const BenchmarkRun& run) { return run.recordedAt <= now; });
  runs.insert(place, {next_id_++, now, left, right, {}});
  // The last run is the oldest by time. In a full list, a run recorded with a clock set back
  // before all the others is itself the one dropped.
  if (runs.size() > kMostBenchmarkRuns) runs.pop_back();
  SaveBenchmarkHistory();
}

bool BenchmarkHistory::SetNote(BenchmarkKind kind, std::uint64_t id, const std::wstring& note) {
  std::vector<BenchmarkRun>& runs = RunsOf(kind);
  const auto run = std::ranges::find(runs, id, &BenchmarkRun::id);
  if (run == runs.end() || run->note == note) return false;
  run->note = CutNote(note);
  SaveBenchmarkHistory();
  return true;
}

void BenchmarkHistory::Delete(BenchmarkKind kind, std::span<const std::uint64_t> ids) {
  const auto is_listed = [&](const BenchmarkRun& run) { return std::ranges::find(ids, run.id) != ids.end(); };
  if (std::erase_if(RunsOf(kind), is_listed) > 0) SaveBenchmarkHistory();
}

void BenchmarkHistory::Clear(BenchmarkKind kind) {
  if (!std::exchange(RunsOf(kind), {}).empty()) SaveBenchmarkHistory();
}

std::vector<BenchmarkRun>& BenchmarkHistory::RunsOf(BenchmarkKind kind) {
  // The flag is set before loading, so the file is tried once only, even if that fails.
  if (!std::exchange(loaded_, true)) LoadBenchmarkHistory();
  return runs_[static_cast<std::size_t>(kind)];
}

void BenchmarkHistory::LoadBenchmarkHistory() {
  using enum platform::ReadFileStatus;
  if (path_.empty()) return;
  const platform::ReadFileResult file = platform::ReadWholeFile(path_, kLargestBenchmarkHistory);
  if (file.status == kNotFound || (file.status == kOk && file.bytes.empty())) return;
  const std::optional<BenchmarkHistoryDocument> document =
      file.status == kOk ? ReadBenchmarkHistory(file.bytes) : std::nullopt;
  if (!document) {
    // The runs in a file that could not be read are still there, and saving would replace them. One that cannot be
    // understood is kept aside; one that cannot be read just now is left alone for this run.
    if (file.status == kReadError || file.status == kUnsafe || !platform::MoveCorruptFileAside(path_)) path_.clear();
    return;
  }
  for (std::size_t kind = 0; kind < document->size(); ++kind) {
    // Ids count down from the newest run, so that it gets the highest. Three records in the first
    // kind get 3, 2 and 1 and leave next_id_ at 4; two in the next kind get 5 and 4.
    next_id_ += (*document)[kind].size();
    std::uint64_t id = next_id_;
    for (const BenchmarkHistoryRecord& record : (*document)[kind]) {
      runs_[kind].push_back({--id, record.recordedAt, record.left, record.right, CutNote(Utf8ToWide(record.note))});
    }
  }
}

void BenchmarkHistory::SaveBenchmarkHistory() const {
  if (path_.empty()) return;
  BenchmarkHistoryDocument document;
  for (std::size_t kind = 0; kind < document.size(); ++kind) {
    for (const BenchmarkRun& run : runs_[kind]) {
      document[kind].push_back({run.recordedAt, run.left, run.right, WideToUtf8(run.note)});
    }
  }
  const std::string text = WriteBenchmarkHistory(document);
  // A longer text would be refused when read back, so it is not written and the file keeps its
  // earlier content.
  if (text.size() <= kLargestBenchmarkHistory) platform::WriteFileAtomically(path_, text);
}

}  // namespace zorv::host
