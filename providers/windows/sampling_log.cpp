#include "providers/windows/sampling_log.h"

#include <windows.h>

#include <exception>
#include <utility>

#include "core/model/clock.h"
#include "core/model/printf.h"
#include "platform/diagnostic_log.h"
#include "providers/windows/startup_journal.h"

namespace zorv::providers {
namespace {

constexpr std::uint64_t kFirstPass = 1;
constexpr std::uint64_t kPassesPerRoutineLine = 120;

std::string WholeMilliseconds(std::int64_t ns) { return std::to_string(ns / core::kNsPerMillisecond); }

}  // namespace

const std::wstring& SamplingLogPath() {
  static const std::wstring kPath = platform::DiagnosticLogPath(L"ZORV_SAMPLING_LOG");
  return kPath;
}

bool IsSamplingLogEnabled() { return !SamplingLogPath().empty(); }

void AppendSamplingLogLine(std::string_view text) {
  if (!IsSamplingLogEnabled()) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::string line = core::Printf("%02u:%02u:%02u.%03u ", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
  platform::AppendLogLine(SamplingLogPath(), line.append(text));
}

std::optional<std::string> FormatSamplingLogLine(std::uint64_t sequence, std::int64_t interval_ns,
                                                 std::int64_t elapsed_ns, std::span<const PhaseMark> marks) {
  const bool overran = elapsed_ns > interval_ns;
  if (!overran && sequence != kFirstPass && sequence % kPassesPerRoutineLine != 0) return std::nullopt;

  const char* verdict = sequence == kFirstPass ? " first: " : " ok: ";
  std::string line = "collect #" + std::to_string(sequence) + (overran ? " overran: " : verdict) +
                     WholeMilliseconds(elapsed_ns) + " ms of " + WholeMilliseconds(interval_ns) + " ms budget;";
  for (const PhaseMark& mark : marks) line += " " + std::string(mark.name) + "=" + WholeMilliseconds(mark.durationNs);
  return line;
}

SamplingLogPass::SamplingLogPass(std::uint64_t sequence, std::int64_t interval_ns)
    : sequence_(sequence), interval_ns_(interval_ns), start_ns_(core::SteadyNowNs()), last_mark_ns_(start_ns_) {}

SamplingLogPass::~SamplingLogPass() {
  try {
    Finish();
  } catch (const std::exception&) {
    // Out of memory. Losing the line is better than losing the program.
  }
}

void SamplingLogPass::Mark(std::string_view phase) {
  if (sequence_ == kFirstPass) StartupJournal::WritePhase(phase);
  if (!IsSamplingLogEnabled()) return;
  const std::int64_t now_ns = core::SteadyNowNs();
  marks_.push_back({phase, now_ns - std::exchange(last_mark_ns_, now_ns)});
}

void SamplingLogPass::Finish() const {
  if (sequence_ == kFirstPass) StartupJournal::WriteFirstCollectionComplete();
  if (!IsSamplingLogEnabled()) return;
  if (const auto line = FormatSamplingLogLine(sequence_, interval_ns_, core::SteadyNowNs() - start_ns_, marks_)) {
    AppendSamplingLogLine(*line);
  }
}

}  // namespace zorv::providers
