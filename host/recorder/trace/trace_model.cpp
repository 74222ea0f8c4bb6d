/*
 * Decides whether a trace is consistent and within its limits, and returns the first problem as a
 * message or nothing when there is none. The header is checked first; its counts and names,
 * together with the first sample, then give the width that each series must keep. Every sample is
 * held against those widths and against the time of the one before it. Saving and loading both go
 * through ValidateTrace, so the same rules apply in both directions.
 */
#include "host/recorder/trace/trace_model.h"

#include <algorithm>

#include "core/model/lowercase.h"

namespace zorv::host {
namespace {

constexpr std::size_t kMaxTextBytes = 4096;
constexpr std::size_t kMaxSeriesWidth = 256;
constexpr std::uint64_t kMaxGpuCores = 2048;
// Two to the power of 63. The limit itself is excluded, so an accepted capacity fits a signed
// 64-bit integer.
constexpr double kMemoryBytesLimit = 0x1p63;

using Widths = std::array<std::uint64_t, kTraceValueLists.size()>;

bool IsTraceNameListWithinLimits(const TraceNames& names) {
  // Lengths are in bytes, so a name outside ASCII reaches the limit with fewer characters.
  return names.size() <= kMaxSeriesWidth &&
         std::ranges::all_of(names, [](const std::string& name) { return name.size() <= kMaxTraceNameBytes; });
}

bool AreCountsWithinLimits(const TraceHeader& header) {
  return header.performanceCoreCount <= kMaxSeriesWidth && header.efficiencyCoreCount <= kMaxSeriesWidth &&
         header.gpuCoreCount.value_or(0) <= kMaxGpuCores &&
         std::ranges::all_of(kTraceNameLists, [&](const TraceNameList& list) {
           return IsTraceNameListWithinLimits(header.*list.names);
         });
}

// An empty list means that the names are not known, which is allowed beside any count.
// BuildCoreSeries then goes by position.
bool IsEmptyOrOfSize(const TraceNames& names, std::uint64_t size) { return names.empty() || names.size() == size; }

// In the order of kTraceValueLists. A series without names is as wide as the first sample has it.
Widths ExpectedWidths(const TraceHeader& header, const TraceSample& first) {
  const auto width = [](const TraceNames& names, const TraceValues& values) {
    // Names decide when there are any. With four GPU engine names every sample needs four values;
    // with none and three values in the first sample, every later one needs three.
    return names.empty() ? values.size() : names.size();
  };
  // The order matters: ValidateSample compares these with kTraceValueLists place by place, and a
  // swap would hold a series to another's width.
  return {header.performanceCoreCount,
          header.efficiencyCoreCount,
          width(header.gpuEngineNames, first.gpuEngines),
          width(header.npuEngineNames, first.npuEngines),
          width(header.mediaEngineNames, first.mediaEngines),
          width(header.thermalSensorNames, first.thermalSensors)};
}

bool HasValidUtilizations(const TraceSample& sample) {
  const auto all_valid = [](const TraceValues& values) { return std::ranges::all_of(values, IsValidUtilization); };
  return IsValidUtilization(sample.gpu) && IsValidUtilization(sample.npu) && IsValidUtilization(sample.memory) &&
         all_valid(sample.performanceCores) && all_valid(sample.efficiencyCores) && all_valid(sample.gpuEngines) &&
         all_valid(sample.npuEngines) && all_valid(sample.mediaEngines);
}

std::optional<TraceMessage> ValidateSample(const TraceSample& sample, const Widths& widths, double previous_t) {
  if (!std::ranges::equal(kTraceValueLists, widths, {}, [&](auto list) { return (sample.*list).size(); })) {
    return {{N_(L"A trace sample does not match the header dimensions.")}};
  }
  // Written as a negated condition so that NaN, for which every comparison is false, is refused
  // too. Times must strictly rise: after 0 and 1 a second 1 fails.
  if (!(sample.t > previous_t && sample.t <= kMaxTraceSeconds)) {
    return {{N_(L"The trace timestamps are invalid or out of order.")}};
  }
  if (!HasValidUtilizations(sample)) return {{N_(L"The trace contains an invalid utilization value.")}};
  if (!IsValidTemperature(sample.thermalHotspot) || !std::ranges::all_of(sample.thermalSensors, IsValidTemperature)) {
    return {{N_(L"The trace contains an invalid temperature value.")}};
  }
  return std::nullopt;
}

}  // namespace

bool IsSupportedTracePlatform(std::string_view platform) {
  const std::string word = core::LowercaseString(std::string(platform));
  // Case does not matter, and an empty platform is accepted.
  return word.empty() || word == "macos" || word == "windows" || word == "linux";
}

std::optional<TraceMessage> ValidateTraceHeader(const TraceHeader& header) {
  if (!IsSupportedTracePlatform(header.sourcePlatform)) return {{kTracePlatformIsIncompatible}};
  if (header.machine.size() > kMaxTextBytes || header.npuDetail.size() > kMaxTextBytes) {
    return {{N_(L"The trace header contains an oversized text field.")}};
  }
  if (!AreCountsWithinLimits(header)) return {{N_(L"The trace header contains an invalid hardware count.")}};
  if (!IsEmptyOrOfSize(header.performanceCoreLabels, header.performanceCoreCount) ||
      !IsEmptyOrOfSize(header.efficiencyCoreLabels, header.efficiencyCoreCount)) {
    return {{N_(L"The trace core labels do not match its core counts.")}};
  }
  // Names without keys pass, but keys without names do not.
  if (!IsEmptyOrOfSize(header.thermalSensorKeys, header.thermalSensorNames.size())) {
    return {{N_(L"The trace sensor keys do not match its sensor names.")}};
  }
  // An absent capacity counts as zero and passes. NaN fails, by the same negated form as for the
  // timestamps.
  if (const double bytes = header.memoryTotalBytes.value_or(0); !(bytes >= 0 && bytes < kMemoryBytesLimit)) {
    return {{N_(L"The trace contains an invalid memory capacity.")}};
  }
  return std::nullopt;
}

std::optional<TraceMessage> ValidateTrace(const FlightRecorderTrace& trace) {
  if (trace.version > kTraceVersion) return {{kTraceIsNewer}};
  if (trace.version == 0) return {{kTraceVersionIsInvalid}};
  if (auto problem = ValidateTraceHeader(trace.header)) return problem;
  if (trace.recordedAt.size() > kMaxTextBytes) return {{N_(L"The trace contains an invalid recording date.")}};
  // Has to come before the first sample is used below, as front() on an empty list is undefined.
  if (trace.samples.empty()) return {{N_(L"That trace contains no samples.")}};
  if (trace.samples.size() > kMaxTraceSamples) return {{N_(L"That trace contains too many samples.")}};
  if (trace.samples.front().t != 0) return {{N_(L"The trace must begin at timestamp zero.")}};

  const Widths widths = ExpectedWidths(trace.header, trace.samples.front());
  // A series without names takes its width from the first sample, which the header's limits have
  // not covered.
  if (std::ranges::max(widths) > kMaxSeriesWidth) return {{N_(L"The trace contains an oversized hardware series.")}};
  // Below zero, so that the first sample at time zero passes the strict comparison.
  double previous_t = -1;
  for (const TraceSample& sample : trace.samples) {
    if (auto problem = ValidateSample(sample, widths, previous_t)) return problem;
    previous_t = sample.t;
  }
  return std::nullopt;
}

}  // namespace zorv::host
