/*
 * Turns a trace into JSON text and back, with one list of members for each direction to walk, so
 * that keys and order cannot drift apart. The type of a field selects the Write or Read overload,
 * and lists and optional values recurse into their contents. Parsing goes from the outside in:
 * size, JSON syntax, version, platform, shapes and at last ValidateTrace, and the first failure
 * sets the status. Serializing checks nothing itself; SaveTrace validates before it calls.
 */
#include "host/recorder/trace/trace_json.h"

#include <cmath>
#include <limits>
#include <utility>

#include "core/json/reader.h"
#include "core/json/writer.h"
#include "platform/utf.h"

namespace zorv::host {
namespace {

using core::JsonValue;
using core::JsonWriter;

// These bound the work and memory that a file can demand before any of its fields is looked at.
// The sample list is the longest array a trace needs, hence its limit for all arrays.
constexpr core::JsonParseLimits kLimits = {.maxDepth = 16,
                                           .maxValues = 750'000,
                                           .maxArrayElements = kMaxTraceSamples,
                                           .maxObjectMembers = 128,
                                           .maxStringBytes = 32'768,
                                           .maxNumberChars = 128};

// The members of the file in their order, for the reader and the writer alike.
template <typename Trace, typename Visit>
void ForEachHeaderMember(Trace& trace, Visit visit) {
  // The trace is const for the writer and not for the reader, and the fields passed to the visitor
  // follow it. The version and the samples are left out, as both sides handle those separately.
  auto& header = trace.header;
  visit("recordedAt", trace.recordedAt);
  visit("sourcePlatform", header.sourcePlatform);
  visit("machine", header.machine);
  visit("performanceCoreCount", header.performanceCoreCount);
  visit("efficiencyCoreCount", header.efficiencyCoreCount);
  visit("gpuCoreCount", header.gpuCoreCount);
  // The order of kTraceNameLists is therefore also the order in the file.
  for (const TraceNameList& list : kTraceNameLists) visit(list.key, header.*list.names);
  visit("npuDetail", header.npuDetail);
  visit("npuActiveResidency", header.npuActiveResidency);
  visit("memoryTotalBytes", header.memoryTotalBytes);
}

template <typename Sample, typename Visit>
void ForEachSampleMember(Sample& sample, Visit visit) {
  // A field added to this list is written and read from then on. Files without it still load, with
  // the default, as long as that default passes validation.
  visit("t", sample.t);
  visit("performanceCores", sample.performanceCores);
  visit("efficiencyCores", sample.efficiencyCores);
  visit("gpu", sample.gpu);
  visit("gpuEngines", sample.gpuEngines);
  visit("npu", sample.npu);
  visit("npuEngines", sample.npuEngines);
  visit("mediaEngines", sample.mediaEngines);
  visit("memory", sample.memory);
  visit("thermalHotspot", sample.thermalHotspot);
  visit("thermalSensors", sample.thermalSensors);
}

void Write(JsonWriter& writer, const std::string& text) { writer.WriteString(text); }
void Write(JsonWriter& writer, bool flag) { writer.WriteBool(flag); }
void Write(JsonWriter& writer, std::uint64_t count) { writer.WriteUnsigned(count); }
void Write(JsonWriter& writer, double number) {
  // JSON has no notation for infinity or NaN.
  if (!std::isfinite(number)) return writer.WriteNull();
  writer.WriteNumber(number);
}

template <typename T>
void Write(JsonWriter& writer, const std::optional<T>& value) {
  // Absent values are written, not skipped, so a series keeps its positions: 5, absent, 7 becomes
  // [5,null,7].
  if (!value) return writer.WriteNull();
  Write(writer, *value);
}

template <typename T>
void Write(JsonWriter& writer, const std::vector<T>& list) {
  writer.BeginArray();
  // The overload for the entry must be declared above this template. Lookup by argument type does
  // not reach this namespace, so one declared later would not be found. The same holds for the
  // Read overloads.
  for (const T& entry : list) Write(writer, entry);
  writer.EndArray();
}

// Each is false for a value of the wrong shape.
template <typename T, typename Found>
bool Store(const std::optional<Found>& found, T& out) {
  // On a mismatch the output is left untouched. ReadMember relies on that to keep the default of a
  // text or a flag.
  if (found) out = *found;
  return found.has_value();
}
bool Read(const JsonValue& value, std::string& text) { return Store(value.AsString(), text); }
bool Read(const JsonValue& value, bool& flag) { return Store(value.AsBool(), flag); }
bool Read(const JsonValue& value, std::uint64_t& count) { return Store(value.AsUint64(), count); }
bool Read(const JsonValue& value, double& number) { return Store(value.AsDouble(), number); }

template <typename T>
bool Read(const JsonValue& value, std::optional<T>& out) {
  // Null is a valid absent value and leaves the output as it was.
  return value.IsNull() || Read(value, out.emplace());
}

template <typename T>
bool Read(const JsonValue& value, std::vector<T>& list) {
  list.reserve(value.Elements().size());
  for (const JsonValue& element : value.Elements()) {
    if (!Read(element, list.emplace_back())) return false;
  }
  // Tells an empty array, which is accepted, from a value that is no array at all.
  return value.AsArray() != nullptr;
}

// A missing member keeps its default. So does a text or a flag of the wrong shape: those only describe the trace.
template <typename T>
bool ReadMember(const JsonValue& object, std::string_view key, T& out) {
  const JsonValue* member = object.FindMember(key);
  // The last two tests depend only on the field's type. A machine name given as a number keeps its
  // default, while a list or a count of the wrong shape makes the trace invalid.
  return !member || Read(*member, out) || std::is_same_v<T, std::string> || std::is_same_v<T, bool>;
}

bool ReadHeader(const JsonValue& root, FlightRecorderTrace& trace) {
  bool valid = true;
  // Does not stop at the first failure: ParseTrace looks at the platform before it looks at this
  // result, so the remaining members must be read as well.
  ForEachHeaderMember(trace, [&](std::string_view key, auto& field) { valid &= ReadMember(root, key, field); });
  return valid;
}

bool ReadSample(const JsonValue& object, TraceSample& sample) {
  // The one member that a sample must have. Otherwise a missing time would pass for the default
  // one.
  bool valid = object.FindMember("t") != nullptr;
  ForEachSampleMember(sample, [&](std::string_view key, auto& field) { valid &= ReadMember(object, key, field); });
  return valid;
}

TraceParseResult Invalid(TraceMessage message) { return {TraceLoadStatus::kInvalidTrace, std::move(message)}; }

}  // namespace

std::string SerializeTrace(const FlightRecorderTrace& trace) {
  JsonWriter writer;
  const auto write_member = [&](std::string_view key, const auto& field) { Write(writer.WriteKey(key), field); };
  writer.BeginObject();
  writer.WriteKey("version").WriteUnsigned(trace.version);
  ForEachHeaderMember(trace, write_member);
  writer.WriteKey("samples").BeginArray();
  for (const TraceSample& sample : trace.samples) {
    writer.BeginObject();
    ForEachSampleMember(sample, write_member);
    writer.EndObject();
  }
  writer.EndArray();
  writer.EndObject();
  return writer.Finish();
}

TraceParseResult ParseTrace(std::string_view text) {
  if (text.size() > kMaxTraceBytes) return {TraceLoadStatus::kTooLarge, {kTraceIsTooLarge}};
  const core::JsonParseResult json = core::ParseJsonWithLimits(text, kLimits);
  if (!json.value) return Invalid({N_(L"The trace is not valid JSON: %1"), platform::Utf8ToWide(json.message)});
  const JsonValue& root = *json.value;
  if (!root.AsObject()) return Invalid({N_(L"The trace root must be a JSON object.")});

  // A file without a version is taken to be of the current one.
  std::uint64_t version = kTraceVersion;
  // The upper bound keeps the narrowing to 32 bits below from turning a huge version into a small
  // one. Zero passes here and is refused by ValidateTrace.
  if (!ReadMember(root, "version", version) || version > std::numeric_limits<std::uint32_t>::max()) {
    return Invalid({kTraceVersionIsInvalid});
  }
  // Asked before the rest is read, so that a newer layout is reported as newer and not as
  // malformed.
  if (version > kTraceVersion) return {TraceLoadStatus::kNewerVersion, {kTraceIsNewer}};

  FlightRecorderTrace trace{.version = static_cast<std::uint32_t>(version)};
  const bool header_valid = ReadHeader(root, trace);
  // Comes before the shape check for the same reason: a trace of a foreign platform is named as
  // such even if its header does not fit.
  if (!IsSupportedTracePlatform(trace.header.sourcePlatform)) {
    return {TraceLoadStatus::kIncompatiblePlatform, {kTracePlatformIsIncompatible}};
  }
  const core::JsonArray* samples = root["samples"].AsArray();
  if (!header_valid || !samples) return Invalid({N_(L"The trace header or sample list has an invalid type.")});

  trace.samples.reserve(samples->size());
  for (const JsonValue& sample : *samples) {
    if (!ReadSample(sample, trace.samples.emplace_back())) {
      return Invalid({N_(L"A trace sample contains an invalid value.")});
    }
  }
  // Up to here only the shapes are known to be right. This checks ranges, widths and the order of
  // time, so a trace returned as kOk is also valid.
  if (std::optional<TraceMessage> problem = ValidateTrace(trace)) return Invalid(std::move(*problem));
  return {TraceLoadStatus::kOk, {}, std::move(trace)};
}

}  // namespace zorv::host
