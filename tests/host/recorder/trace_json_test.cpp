/*
 * Holds SerializeTrace and ParseTrace to one text format: the exact text written, what a reader
 * forgives, how large a text may be, and which message goes with which fault. The helpers put a
 * fragment into the smallest trace that would otherwise load, so that a refusal can be laid to the
 * fragment. A limit is mostly tried with the first value past it.
 */
#include "host/recorder/trace/trace_json.h"

#include <gtest/gtest.h>

namespace zorv::host {
namespace {

// One sample at time zero is the least a trace needs. The members must not be empty, because a
// comma follows them.
std::string WithHeader(const std::string& members) { return "{" + members + R"(,"samples":[{"t":0}]})"; }
std::string WithSamples(const std::string& samples) { return R"({"samples":[)" + samples + "]}"; }
std::string Text(std::size_t bytes) { return '"' + std::string(bytes, 'x') + '"'; }

TEST(TraceJson, WritesEveryKeyInItsPlace) {
  // The series has two values to match the core count of 2, or the text would not read back.
  // Labels may be missing altogether even so. A reading that is absent is written as null, not
  // left out, and an empty list as [].
  const FlightRecorderTrace trace{
      .recordedAt = "2025-01-01T09:30:00Z",
      .header = {.sourcePlatform = "windows", .machine = "M", .performanceCoreCount = 2, .memoryTotalBytes = 8},
      .samples = {{.performanceCores = {std::nullopt, 42.5}, .memory = 50}}};
  const std::string text = SerializeTrace(trace);
  EXPECT_EQ(text, R"({"version":1,"recordedAt":"2025-01-01T09:30:00Z","sourcePlatform":"windows","machine":"M",)"
                  R"("performanceCoreCount":2,"efficiencyCoreCount":0,"gpuCoreCount":null,"gpuEngineNames":[],)"
                  R"("performanceCoreLabels":[],"efficiencyCoreLabels":[],"npuEngineNames":[],"mediaEngineNames":[],)"
                  R"("thermalSensorNames":[],"thermalSensorKeys":[],"npuDetail":"","npuActiveResidency":false,)"
                  R"("memoryTotalBytes":8,"samples":[{"t":0,"performanceCores":[null,42.5],"efficiencyCores":[],)"
                  R"("gpu":null,"gpuEngines":[],"npu":null,"npuEngines":[],"mediaEngines":[],"memory":50,)"
                  R"("thermalHotspot":null,"thermalSensors":[]}]})");
  EXPECT_EQ(ParseTrace(text).trace, trace);
}

TEST(TraceJson, ReadsWhatOtherWritersMayLeaveOutOrAdd) {
  // A platform in other letter case, an unknown member, and a machine or residency of the wrong
  // type do not stop the load, nor does a missing version. The values 2048, 604800, 100 and -100
  // are the outermost ones accepted.
  for (const std::string& text :
       {WithHeader(R"("sourcePlatform":"MacOS","unknown":{},"gpuCoreCount":2048)"),
        WithHeader(R"("machine":5,"npuActiveResidency":"yes")"),
        WithSamples(R"({"t":0,"gpuEngines":[null,1]},{"t":604800,"gpuEngines":[100,0],"thermalHotspot":-100})")}) {
    EXPECT_EQ(ParseTrace(text).status, TraceLoadStatus::kOk) << text;
  }
}

TEST(TraceJson, ReadsUpToTheSizeLimit) {
  std::string text = WithSamples(R"({"t":0})");
  // Spaces after the closing brace mean nothing in JSON but count towards the size, so one more
  // tips a valid trace over the limit.
  text.resize(kMaxTraceBytes, ' ');
  EXPECT_TRUE(ParseTrace(text).trace);
  EXPECT_EQ(ParseTrace(text + ' ').status, TraceLoadStatus::kTooLarge);
}

TEST(TraceJson, NamesWhatIsWrongWithEachMalformedTrace) {
  // Ends up with 257 values, one more than a series may hold.
  std::string wide_series = "0";
  for (int i = 0; i < 256; ++i) wide_series += ",0";
  // The version and platform cases have no samples, yet get their own message, so those checks
  // come before the one for samples. 4294967296 is 2^32, which would wrap to 0 in 32 bits, and
  // 9223372036854775808 is 2^63, one more than a signed 64-bit number holds. Two samples at the
  // same time are as much out of order as a step back.
  const std::pair<std::string, std::wstring_view> cases[] = {
      {"", L"not valid JSON"},
      {"[]", L"root must be"},
      {WithHeader(R"("version":"1")"), L"invalid format version"},
      {WithHeader(R"("version":1.0)"), L"invalid format version"},
      {WithHeader(R"("version":0)"), L"invalid format version"},
      {WithHeader(R"("version":4294967296)"), L"invalid format version"},
      {R"({"version":2})", L"newer version"},
      {R"({"sourcePlatform":"android"})", L"incompatible platform"},
      {"{}", L"invalid type"},
      {WithHeader(R"("gpuEngineNames":[1])"), L"invalid type"},
      {WithHeader(R"("gpuEngineNames":null)"), L"invalid type"},
      {WithHeader(R"("performanceCoreCount":-1)"), L"invalid type"},
      {WithHeader(R"("memoryTotalBytes":1e999)"), L"invalid type"},
      {WithSamples("1"), L"sample contains an invalid value"},
      {WithSamples(R"({"t":null})"), L"sample contains an invalid value"},
      {WithSamples(R"({"t":0,"gpuEngines":["1"]})"), L"sample contains an invalid value"},
      {WithHeader(R"("machine":)" + Text(4097)), L"oversized text field"},
      {WithHeader(R"("gpuCoreCount":2049)"), L"invalid hardware count"},
      {WithHeader(R"("npuEngineNames":[)" + Text(513) + "]"), L"invalid hardware count"},
      {WithHeader(R"("efficiencyCoreLabels":["a"])"), L"core labels"},
      {WithHeader(R"("thermalSensorKeys":["a"])"), L"sensor keys"},
      {WithHeader(R"("memoryTotalBytes":9223372036854775808)"), L"memory capacity"},
      {WithHeader(R"("recordedAt":)" + Text(4097)), L"recording date"},
      {WithSamples(""), L"no samples"},
      {WithSamples(R"({"t":0.5})"), L"timestamp zero"},
      {WithSamples(R"({"t":0,"mediaEngines":[)" + wide_series + "]}"), L"oversized hardware series"},
      {WithHeader(R"("performanceCoreCount":1)"), L"header dimensions"},
      {WithSamples(R"({"t":0,"gpuEngines":[1]},{"t":1})"), L"header dimensions"},
      {WithSamples(R"({"t":0},{"t":1},{"t":1})"), L"out of order"},
      {WithSamples(R"({"t":0},{"t":604801})"), L"out of order"},
      {WithSamples(R"({"t":0,"npuEngines":[100.5]})"), L"utilization value"},
      {WithSamples(R"({"t":0,"thermalSensors":[201]})"), L"temperature value"},
  };
  for (const auto& [text, words] : cases) {
    const TraceParseResult result = ParseTrace(text);
    EXPECT_FALSE(result.trace);
    // Looks for a few words, so the rest of a message may be reworded freely. The text is cut to
    // 80 characters because some cases run to thousands.
    EXPECT_NE(result.message.pattern.find(words), std::wstring_view::npos) << text.substr(0, 80);
  }
}

}  // namespace
}  // namespace zorv::host
