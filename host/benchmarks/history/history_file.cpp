/*
 * Converts the benchmark history between its JSON text and one list of records for each kind.
 * Reading fails as a whole only for text that is too long or not an object; inside that,
 * ReadRecord drops a bad run and ReadCategory sorts and limits the rest. Both directions shorten
 * notes with CutNote.
 */
#include "host/benchmarks/history/history_file.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "core/json/reader.h"
#include "core/json/utf8.h"
#include "core/json/writer.h"

namespace zorv::host {
namespace {

// The position ties a name to a kind, because the history indexes the document by the value of
// BenchmarkKind. Another order would move stored runs to the wrong kind.
constexpr std::array<std::string_view, 4> kCategories = {"CPU", "GPU", "Disk", "Internet"};

std::string_view CutNote(std::string_view note) {
  std::size_t end = 0;
  for (std::size_t count = 0; count < kLongestBenchmarkNote && end < note.size(); ++count) {
    // Each step takes a whole UTF-8 sequence, so the cut never splits a character. A note of 1025
    // two-byte letters keeps 2048 bytes.
    end += core::ScanUtf8Sequence(note.substr(end)).length;
  }
  return note.substr(0, end);
}

std::optional<BenchmarkHistoryRecord> ReadRecord(const core::JsonValue& run) {
  const std::optional<double> time = run["recordedAt"].AsDouble();
  const std::optional<double> left = run["left"].AsDouble();
  const std::optional<double> right = run["right"].AsDouble();
  if (!time || !left || !right) return std::nullopt;
  // The range is checked before the cast below, which is undefined for a double that does not fit.
  // A time such as 5.5 drops the run.
  if (*time < 0 || *time > kLatestBenchmarkTime || *time != std::floor(*time)) return std::nullopt;
  return BenchmarkHistoryRecord{static_cast<std::int64_t>(*time), *left, *right,
                                std::string(CutNote(run["note"].AsString().value_or("")))};
}

std::vector<BenchmarkHistoryRecord> ReadCategory(const core::JsonValue& runs) {
  // Runs of the same second keep the file's order.
  std::multimap<std::int64_t, BenchmarkHistoryRecord, std::greater<>> newest_first;
  for (const core::JsonValue& run : runs.Elements()) {
    if (const auto record = ReadRecord(run)) newest_first.emplace(record->recordedAt, *record);
  }
  std::vector<BenchmarkHistoryRecord> records;
  for (auto& [time, record] : newest_first) {
    // The limit applies after sorting, so the newest runs are kept wherever they stood in the
    // file.
    if (records.size() < kMostBenchmarkRuns) records.push_back(std::move(record));
  }
  return records;
}

void WriteShortest(core::JsonWriter& writer, double number) {
  std::array<char, 32> text{};
  // Without a precision, to_chars writes the shortest text that reads back as the same double,
  // such as 0.1. That is at most 24 characters, so the buffer is large enough.
  writer.WriteNumberText({text.data(), std::to_chars(text.data(), text.data() + text.size(), number).ptr});
}

}  // namespace

std::optional<BenchmarkHistoryDocument> ReadBenchmarkHistory(std::string_view text) {
  if (text.size() > kLargestBenchmarkHistory) return std::nullopt;
  const core::JsonParseResult parsed = core::ParseJson(text);
  if (!parsed.value || !parsed.value->AsObject()) return std::nullopt;
  BenchmarkHistoryDocument document;
  for (std::size_t i = 0; i < document.size(); ++i) document[i] = ReadCategory((*parsed.value)[kCategories[i]]);
  return document;
}

std::string WriteBenchmarkHistory(const BenchmarkHistoryDocument& document) {
  core::JsonWriter writer;
  writer.BeginObject();
  for (std::size_t i = 0; i < document.size(); ++i) {
    // A kind without runs still gets its key, with an empty array.
    writer.WriteKey(kCategories[i]).BeginArray();
    for (const BenchmarkHistoryRecord& record : document[i]) {
      writer.BeginObject();
      writer.WriteKey("recordedAt").WriteInteger(record.recordedAt);
      WriteShortest(writer.WriteKey("left"), record.left);
      WriteShortest(writer.WriteKey("right"), record.right);
      writer.WriteKey("note").WriteString(CutNote(record.note));
      writer.EndObject();
    }
    writer.EndArray();
  }
  writer.EndObject();
  return writer.Finish();
}

}  // namespace zorv::host
