// The log that ZORV_SAMPLING_LOG names: how long sampling passes took, phase by phase, and whatever the user interface
// adds about its own timing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::providers {

// These three may be called from any thread. The path is fixed at its first use.
const std::wstring& SamplingLogPath();
bool IsSamplingLogEnabled();
void AppendSamplingLogLine(std::string_view text);

struct PhaseMark {
  std::string_view name;
  std::int64_t durationNs = 0;
};

// Nothing for an unremarkable pass, so that the file grows slowly at any cadence.
std::optional<std::string> FormatSamplingLogLine(std::uint64_t sequence, std::int64_t interval_ns,
                                                 std::int64_t elapsed_ns, std::span<const PhaseMark> marks);

// Of a pass that is still running past its budget: how long it has run, and in which phase for how long.
std::string FormatLatePassLine(std::uint64_t sequence, std::int64_t interval_ns, std::int64_t elapsed_ns,
                               std::string_view phase, std::int64_t phase_elapsed_ns);

// A pass held inside a call that has no timeout would leave no trace, since its line comes only when it ends. So a
// timer of the thread pool looks at the pass once it has run twice its budget, and again each time that time has
// doubled, and writes which phase holds it. A pass that ends in time costs two calls that set the timer, and no wake.
// The sampling thread tells it where the pass is; there is one pass at a time.
class LatePassWatch {
 public:
  explicit LatePassWatch(std::function<void(std::string_view line)> write);
  LatePassWatch(const LatePassWatch&) = delete;
  LatePassWatch& operator=(const LatePassWatch&) = delete;
  ~LatePassWatch();

  // Start times are steady-clock nanoseconds; the phase names are literals.
  void Begin(std::uint64_t sequence, std::int64_t interval_ns, std::int64_t start_ns);
  void Enter(std::string_view phase, std::int64_t start_ns);
  void End();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// One pass's record, finished by its destructor however the pass ends. The first pass also goes to the startup journal.
class SamplingLogPass {
 public:
  SamplingLogPass(std::uint64_t sequence, std::int64_t interval_ns);
  SamplingLogPass(const SamplingLogPass&) = delete;
  SamplingLogPass& operator=(const SamplingLogPass&) = delete;
  ~SamplingLogPass();

  // Begins a phase, for the watch of a late pass. The name is a literal.
  void Enter(std::string_view phase);
  // Ends a phase.
  void Mark(std::string_view phase);

 private:
  void Finish() const;

  std::uint64_t sequence_;
  std::int64_t interval_ns_;
  std::int64_t start_ns_;
  std::int64_t last_mark_ns_;
  std::vector<PhaseMark> marks_;
};

}  // namespace zorv::providers
