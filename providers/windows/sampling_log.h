// The log that ZORV_SAMPLING_LOG names: how long sampling passes took, phase by phase, and whatever the user interface
// adds about its own timing.
#pragma once

#include <cstdint>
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

// One pass's record, finished by its destructor however the pass ends. The first pass also goes to the startup journal.
class SamplingLogPass {
 public:
  SamplingLogPass(std::uint64_t sequence, std::int64_t interval_ns);
  SamplingLogPass(const SamplingLogPass&) = delete;
  SamplingLogPass& operator=(const SamplingLogPass&) = delete;
  ~SamplingLogPass();

  // Ends a phase. The name is a literal.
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
