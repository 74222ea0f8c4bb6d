// What the flight recorder keeps of a machine and of each moment, and the checks that every trace passes before it is
// written and after it is read. Plain values, usable on any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/translation.h"

namespace zorv::host {

inline constexpr std::uint32_t kTraceVersion = 1;
inline constexpr std::size_t kMaxTraceBytes = 32 << 20;
inline constexpr std::size_t kMaxTraceSamples = 21'600;
inline constexpr double kMaxTraceSeconds = 7 * 24 * 60 * 60;
inline constexpr std::size_t kMaxTraceNameBytes = 512;

inline constexpr const wchar_t* kTraceIsNewer =
    N_(L"This trace was written by a newer version of ZORV and cannot be read.");
inline constexpr const wchar_t* kTraceVersionIsInvalid = N_(L"This trace has an invalid format version.");
inline constexpr const wchar_t* kTracePlatformIsIncompatible =
    N_(L"This trace was written for an incompatible platform.");
inline constexpr const wchar_t* kTraceIsTooLarge = N_(L"The selected trace is too large.");

// One sentence for the user. It stays English until it is shown, so that it follows a change of language.
struct TraceMessage {
  std::wstring_view pattern;
  std::wstring argument = {};  // %1

  bool operator==(const TraceMessage&) const = default;
};

using TraceValue = std::optional<double>;  // absent where the machine gave nothing usable
using TraceValues = std::vector<TraceValue>;
using TraceNames = std::vector<std::string>;

struct TraceHeader {
  std::string sourcePlatform;
  std::string machine;
  std::uint64_t performanceCoreCount = 0;
  std::uint64_t efficiencyCoreCount = 0;
  std::optional<std::uint64_t> gpuCoreCount;  // Windows reports none
  TraceNames gpuEngineNames;
  TraceNames performanceCoreLabels, efficiencyCoreLabels;
  TraceNames npuEngineNames, mediaEngineNames;
  TraceNames thermalSensorNames, thermalSensorKeys;
  std::string npuDetail;
  bool npuActiveResidency = false;
  std::optional<double> memoryTotalBytes;

  bool operator==(const TraceHeader&) const = default;
};

struct TraceNameList {
  std::string_view key;  // in the file
  TraceNames TraceHeader::* names;
};

// The header's dimensions: a sample has one value for each name.
inline constexpr std::array<TraceNameList, 7> kTraceNameLists = {{
    {"gpuEngineNames", &TraceHeader::gpuEngineNames},
    {"performanceCoreLabels", &TraceHeader::performanceCoreLabels},
    {"efficiencyCoreLabels", &TraceHeader::efficiencyCoreLabels},
    {"npuEngineNames", &TraceHeader::npuEngineNames},
    {"mediaEngineNames", &TraceHeader::mediaEngineNames},
    {"thermalSensorNames", &TraceHeader::thermalSensorNames},
    {"thermalSensorKeys", &TraceHeader::thermalSensorKeys},
}};

// Temperatures are degrees Celsius, and all else is percent.
struct TraceSample {
  double t = 0;  // seconds since the first sample
  TraceValues performanceCores, efficiencyCores;
  TraceValue gpu;
  TraceValues gpuEngines;
  TraceValue npu;
  TraceValues npuEngines, mediaEngines;
  TraceValue memory;
  TraceValue thermalHotspot;
  TraceValues thermalSensors;

  bool operator==(const TraceSample&) const = default;
};

inline constexpr std::array kTraceValueLists = {&TraceSample::performanceCores, &TraceSample::efficiencyCores,
                                                &TraceSample::gpuEngines,       &TraceSample::npuEngines,
                                                &TraceSample::mediaEngines,     &TraceSample::thermalSensors};

struct FlightRecorderTrace {
  std::uint32_t version = kTraceVersion;
  std::string recordedAt;  // UTC
  TraceHeader header;
  std::vector<TraceSample> samples;

  bool operator==(const FlightRecorderTrace&) const = default;
};

constexpr bool IsValidUtilization(const TraceValue& value) { return !value || (*value >= 0 && *value <= 100); }
constexpr bool IsValidTemperature(const TraceValue& value) { return !value || (*value >= -100 && *value <= 200); }
bool IsSupportedTracePlatform(std::string_view platform);

// The first thing that is wrong, if anything is.
std::optional<TraceMessage> ValidateTraceHeader(const TraceHeader& header);
std::optional<TraceMessage> ValidateTrace(const FlightRecorderTrace& trace);

inline double LastSampleTime(const FlightRecorderTrace& trace) {
  return trace.samples.empty() ? 0 : trace.samples.back().t;
}

}  // namespace zorv::host
