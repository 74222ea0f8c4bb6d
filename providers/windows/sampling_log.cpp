/*
 * Measures each sampling pass and writes lines about it to a text log when that log is switched
 * on. A SamplingLogPass lives as long as the pass: its Mark calls gather phase durations, and its
 * destructor writes the summary if the pass merits one. Meanwhile its Enter calls feed a single
 * LatePassWatch, whose callback runs on a thread pool thread and reports a pass that is still
 * under way. The two threads share the watch's State under its mutex.
 */
#include "providers/windows/sampling_log.h"

#include <windows.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

#include "core/model/clock.h"
#include "core/model/printf.h"
#include "platform/diagnostic_log.h"
#include "providers/windows/startup_journal.h"

namespace zorv::providers {
namespace {

constexpr std::uint64_t kFirstPass = 1;
constexpr std::uint64_t kPassesPerRoutineLine = 120;
constexpr std::int64_t kLateAfterBudgets = 2;
constexpr std::int64_t kLeastLateNs = 200 * core::kNsPerMillisecond;  // for a pass without a budget
constexpr std::int64_t kNsPerFileTimeTick = 100;

std::string WholeMilliseconds(std::int64_t ns) { return std::to_string(ns / core::kNsPerMillisecond); }

LatePassWatch& WatchForSamplingLog() {
  // Callers ask IsSamplingLogEnabled first, so the path that the callback writes to is constructed
  // before the watch and, at exit, destroyed after it.
  static LatePassWatch watch(AppendSamplingLogLine);
  return watch;
}

}  // namespace

struct LatePassWatch::State {
  std::function<void(std::string_view)> write;
  std::mutex mutex;
  bool running = false;
  std::uint64_t sequence = 0;
  std::int64_t intervalNs = 0, startNs = 0;
  std::string_view phase;
  std::int64_t phaseStartNs = 0;
  std::int64_t nextLookNs = 0;  // after the start
  PTP_TIMER timer = nullptr;

  void ArmFor(std::int64_t due_ns) const {
    // A moment already past gives a wait of 0, which fires at once; a wait of 500 ms becomes
    // -5000000 ticks. The timer is set without a period, so each look has to arm the next.
    const std::int64_t wait_ns = std::max<std::int64_t>(0, due_ns - core::SteadyNowNs());
    ULARGE_INTEGER relative;  // a negative due time counts from now
    relative.QuadPart = static_cast<ULONGLONG>(-(wait_ns / kNsPerFileTimeTick));
    FILETIME due = {relative.LowPart, relative.HighPart};
    SetThreadpoolTimer(timer, &due, 0, 0);
  }

  void Look() {
    std::string line;
    {
      // Held until the timer is armed again: were it released after the check of running, End
      // could cancel the timer in between and ArmFor would revive it.
      const std::scoped_lock lock(mutex);
      if (!running) return;
      const std::int64_t now_ns = core::SteadyNowNs();
      const std::int64_t elapsed_ns = now_ns - startNs;
      // A callback that comes too early writes nothing and only arms again. With a budget of 1 s
      // the looks fall at 2, 4 and 8 s; if the first comes as late as 9 s, the next is at 16 s.
      if (elapsed_ns >= nextLookNs) {
        line = FormatLatePassLine(sequence, intervalNs, elapsed_ns, phase, now_ns - phaseStartNs);
        while (nextLookNs <= elapsed_ns) nextLookNs *= 2;
      }
      ArmFor(startNs + nextLookNs);
    }
    // Outside the lock, so that a slow write does not hold up the sampling thread in Enter or End.
    if (!line.empty()) write(line);
  }
};

LatePassWatch::LatePassWatch(std::function<void(std::string_view line)> write) : state_(std::make_unique<State>()) {
  state_->write = std::move(write);
  state_->timer = CreateThreadpoolTimer(
      [](PTP_CALLBACK_INSTANCE, void* state, PTP_TIMER) {
        try {
          static_cast<State*>(state)->Look();
        } catch (const std::exception&) {
          // Out of memory. The watch is a diagnostic; it must not end the program.
        }
      },
      state_.get(), nullptr);
}

LatePassWatch::~LatePassWatch() {
  if (!state_->timer) return;
  // First no new expiry, then the wait for callbacks, and only then the closing: the callbacks use
  // the State, which is freed after this body.
  SetThreadpoolTimer(state_->timer, nullptr, 0, 0);
  WaitForThreadpoolTimerCallbacks(state_->timer, TRUE);
  CloseThreadpoolTimer(state_->timer);
}

void LatePassWatch::Begin(std::uint64_t sequence, std::int64_t interval_ns, std::int64_t start_ns) {
  State& state = *state_;
  if (!state.timer) return;
  const std::scoped_lock lock(state.mutex);
  state.running = true;
  state.sequence = sequence;
  state.intervalNs = interval_ns;
  state.startNs = state.phaseStartNs = start_ns;
  state.phase = {};
  // A budget of 1 s gives 2 s, but 50 ms gives 200 ms rather than 100. The result is above zero,
  // which the doubling in Look needs in order to end.
  state.nextLookNs = std::max(kLateAfterBudgets * interval_ns, kLeastLateNs);
  state.ArmFor(start_ns + state.nextLookNs);
}

void LatePassWatch::Enter(std::string_view phase, std::int64_t start_ns) {
  const std::scoped_lock lock(state_->mutex);
  state_->phase = phase;
  state_->phaseStartNs = start_ns;
}

void LatePassWatch::End() {
  State& state = *state_;
  if (!state.timer) return;
  const std::scoped_lock lock(state.mutex);
  state.running = false;
  SetThreadpoolTimer(state.timer, nullptr, 0, 0);
}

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
  // Passes within budget get a line only as number 1, 120, 240 and so on. Taking exactly the
  // budget is not an overrun.
  if (!overran && sequence != kFirstPass && sequence % kPassesPerRoutineLine != 0) return std::nullopt;

  const char* verdict = sequence == kFirstPass ? " first: " : " ok: ";
  std::string line = "collect #" + std::to_string(sequence) + (overran ? " overran: " : verdict) +
                     WholeMilliseconds(elapsed_ns) + " ms of " + WholeMilliseconds(interval_ns) + " ms budget;";
  for (const PhaseMark& mark : marks) line += " " + std::string(mark.name) + "=" + WholeMilliseconds(mark.durationNs);
  return line;
}

std::string FormatLatePassLine(std::uint64_t sequence, std::int64_t interval_ns, std::int64_t elapsed_ns,
                               std::string_view phase, std::int64_t phase_elapsed_ns) {
  return "collect #" + std::to_string(sequence) + " late: " + WholeMilliseconds(elapsed_ns) + " ms of " +
         WholeMilliseconds(interval_ns) + " ms budget so far; in " + std::string(phase) + " for " +
         WholeMilliseconds(phase_elapsed_ns) + " ms";
}

SamplingLogPass::SamplingLogPass(std::uint64_t sequence, std::int64_t interval_ns)
    : sequence_(sequence), interval_ns_(interval_ns), start_ns_(core::SteadyNowNs()), last_mark_ns_(start_ns_) {
  if (IsSamplingLogEnabled()) WatchForSamplingLog().Begin(sequence, interval_ns, start_ns_);
}

void SamplingLogPass::Enter(std::string_view phase) {
  if (IsSamplingLogEnabled()) WatchForSamplingLog().Enter(phase, core::SteadyNowNs());
}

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
  // Counts from the previous Mark, or from the start of the pass, not from Enter: marks made 5 ms
  // and 12 ms into the pass record 5 and 7 ms.
  marks_.push_back({phase, now_ns - std::exchange(last_mark_ns_, now_ns)});
}

void SamplingLogPass::Finish() const {
  if (sequence_ == kFirstPass) StartupJournal::WriteFirstCollectionComplete();
  if (!IsSamplingLogEnabled()) return;
  WatchForSamplingLog().End();
  if (const auto line = FormatSamplingLogLine(sequence_, interval_ns_, core::SteadyNowNs() - start_ns_, marks_)) {
    AppendSamplingLogLine(*line);
  }
}

}  // namespace zorv::providers
