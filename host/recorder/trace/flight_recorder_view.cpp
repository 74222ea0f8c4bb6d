/*
 * Turns the recorder's present state into texts and series that the page can lay out and paint.
 * The samples come from the open replay, up to its current position, or else from the live ring,
 * and are cut to the latest kChartSampleCount. A table of sources then drives one common path that
 * makes a block for each series worth showing. The window only points into the recorder's samples,
 * while the finished view holds copies of the values, so it stays usable when those samples
 * change.
 */
#include "host/recorder/trace/flight_recorder_view.h"

#include <algorithm>
#include <span>

#include "host/render/value_format.h"

namespace zorv::host {
namespace {

using SampleWindow = std::vector<const TraceSample*>;  // oldest first

constexpr const wchar_t* kByCore = N_(L"% Utilization by core");
constexpr const wchar_t* kByEngine = N_(L"% Utilization by engine");
// Top of the chart for temperatures; the percentage series keep the default of 100.
constexpr double kTemperatureScale = 110;

// Tells the common code where a series lives, through pointers to members. A source needs an
// aggregate or items, and one with items also needs names, because ExtractItems reads both
// together.
struct SeriesSource {
  SeriesKind kind;
  const wchar_t* title;
  COLORREF color;
  TraceValue TraceSample::* aggregate;  // without one, the mean of the items
  TraceValues TraceSample::* items = nullptr;
  TraceNames TraceHeader::* names = nullptr;
  const wchar_t* itemCaption = L"";
};

using enum SeriesKind;

// The order of this table is the order of the blocks on the page; the values of SeriesKind play no
// part in it.
constexpr SeriesSource kSources[] = {
    {kPerformanceCores, N_(L"Performance cores"), RGB(39, 222, 92), nullptr, &TraceSample::performanceCores,
     &TraceHeader::performanceCoreLabels, kByCore},
    {kEfficiencyCores, N_(L"Efficiency cores"), RGB(44, 210, 225), nullptr, &TraceSample::efficiencyCores,
     &TraceHeader::efficiencyCoreLabels, kByCore},
    {kGpu, N_(L"GPU cores"), RGB(35, 154, 255), &TraceSample::gpu, &TraceSample::gpuEngines,
     &TraceHeader::gpuEngineNames, kByEngine},
    {kNpu, N_(L"Neural Engine"), RGB(255, 157, 26), &TraceSample::npu, &TraceSample::npuEngines,
     &TraceHeader::npuEngineNames, kByEngine},
    {kMediaEngines, N_(L"Media Engine"), RGB(255, 157, 26), nullptr, &TraceSample::mediaEngines,
     &TraceHeader::mediaEngineNames, kByEngine},
    {kThermals, N_(L"Thermals"), RGB(255, 78, 78), &TraceSample::thermalHotspot, &TraceSample::thermalSensors,
     &TraceHeader::thermalSensorNames, N_(L"Temperature by sensor")},
    {kMemory, N_(L"Memory"), RGB(201, 62, 255), &TraceSample::memory},
};

// Missing values are left out, not counted as zero: 40, missing, 60 gives 100 / 2 = 50. With no
// value present the result is missing too, which leaves a gap in the chart and avoids dividing by
// zero.
TraceValue MeanOfPresentValues(const TraceValues& values) {
  double sum = 0;
  int count = 0;
  for (const TraceValue& value : values) {
    sum += value.value_or(0);
    count += value.has_value();
  }
  return count > 0 ? TraceValue(sum / count) : std::nullopt;
}

// Drops fractions and does not wrap the hours: 3725.9 becomes 01:02:05. Negative times are raised
// to zero first, since converting them to an unsigned type would be undefined.
std::wstring FormatTraceElapsed(double seconds) {
  const auto whole = static_cast<unsigned long long>(std::max(seconds, 0.0));
  return WidePrintf(L"%02llu:%02llu:%02llu", whole / 3600, whole / 60 % 60, whole % 60);
}

std::wstring CountLabel(std::uint64_t count, const wchar_t* singular, const wchar_t* plural) {
  return FormatPlaceholders(count == 1 ? singular : plural, {std::to_wstring(count)});
}

// What is counted depends on the series. The GPU prefers the core count in the header and the NPU
// its detail text; both fall back to the number of engines.
std::wstring CountLabelOf(SeriesKind kind, const TraceHeader& header, std::size_t item_count) {
  const auto cores = [](std::uint64_t count) { return CountLabel(count, N_(L"%1 core"), N_(L"%1 cores")); };
  const auto engines = [&] { return CountLabel(item_count, N_(L"%1 engine"), N_(L"%1 engines")); };
  switch (kind) {
    case kPerformanceCores:
    case kEfficiencyCores:
      return cores(item_count);
    case kGpu:
      return header.gpuCoreCount ? cores(*header.gpuCoreCount) : engines();
    case kNpu:
      return header.npuDetail.empty() ? engines() : Utf8ToWide(header.npuDetail);
    case kMediaEngines:
      return CountLabel(item_count, N_(L"%1 block"), N_(L"%1 blocks"));
    case kThermals:
      return CountLabel(item_count, N_(L"%1 sensor"), N_(L"%1 sensors"));
    case kMemory:
      break;
  }
  // Only memory gets here. An unknown total gives an empty label.
  return header.memoryTotalBytes ? FormatPlaceholders(L"%1 total", {FormatBytes(*header.memoryTotalBytes)}) : L"";
}

// Decides by the newest sample alone, so a block can come or go as samples arrive. The first test
// also protects memory, whose items pointer is null and must not be followed below. An aggregate
// of 0 counts as present; only a missing one does not.
bool IsShown(const SeriesSource& source, const TraceSample& current) {
  if (source.kind == kGpu || source.kind == kThermals || source.kind == kMemory) return true;
  return !(current.*source.items).empty() || (source.aggregate && current.*source.aggregate);
}

// The samples of one ring, or of one valid trace, all have the same dimensions.
std::vector<SeriesItem> ExtractItems(const SeriesSource& source, const TraceHeader& header,
                                     const SampleWindow& window) {
  // The newest sample sets the number of items, and every older one is indexed up to it. The
  // window must not be empty.
  if (!source.items) return {};
  const TraceNames& names = header.*source.names;
  std::vector<SeriesItem> items((window.back()->*source.items).size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Items beyond the list of names are numbered from one: with two names, the third item is
    // called 3.
    items[i].name = i < names.size() ? Utf8ToWide(names[i]) : std::to_wstring(i + 1);
    items[i].values.reserve(window.size());
    for (const TraceSample* sample : window) items[i].values.push_back((sample->*source.items)[i]);
  }
  return items;
}

SeriesBlock ExtractSeriesBlock(const SeriesSource& source, const TraceHeader& header, const SampleWindow& window) {
  // Without efficiency cores there is nothing to set the performance cores apart from, so the
  // block is simply called CPU cores.
  const bool all_cores_alike = source.kind == kPerformanceCores && header.efficiencyCoreCount == 0;
  SeriesBlock block{.kind = source.kind,
                    .title = TranslateText(all_cores_alike ? N_(L"CPU cores") : source.title),
                    .itemCaption = TranslateText(source.itemCaption),
                    .color = source.color,
                    .items = ExtractItems(source, header, window)};
  block.countLabel = CountLabelOf(source.kind, header, block.items.size());
  for (const TraceSample* sample : window) {
    block.aggregate.push_back(source.aggregate ? sample->*source.aggregate
                                               : MeanOfPresentValues(sample->*source.items));
  }
  const bool is_temperature = source.kind == kThermals;
  if (is_temperature) block.scaleMax = kTemperatureScale;
  // The number shown is the last point of the chart, so the two agree. A missing value becomes a
  // dash, while a measured 0 is formatted as usual.
  const TraceValue current = block.aggregate.back();
  block.valueText = !current ? kDash : is_temperature ? FormatTemperature(*current) : FormatPercent(*current);
  return block;
}

// The end is exclusive. With 200 samples and a limit of 180 the window holds 20 to 199; with 50 it
// holds them all, because std::min keeps the unsigned subtraction from wrapping. The pointers are
// valid only while the container is unchanged.
template <typename Samples>
SampleWindow WindowEndingAt(const Samples& samples, std::size_t end) {
  SampleWindow window;
  for (std::size_t i = end - std::min(end, kChartSampleCount); i < end; ++i) window.push_back(&samples[i]);
  return window;
}

std::wstring MachineSummary(const TraceHeader& header) {
  const std::wstring performance = std::to_wstring(header.performanceCoreCount);
  const std::wstring cores = header.efficiencyCoreCount > 0
                                 ? FormatPlaceholders(L"%1 performance cores  •  %2 efficiency cores",
                                                      {performance, std::to_wstring(header.efficiencyCoreCount)})
                                 : FormatPlaceholders(L"%1 CPU cores", {performance});
  const std::uint64_t gpu_count = header.gpuCoreCount.value_or(header.gpuEngineNames.size());
  return cores + L"  •  " + FormatPlaceholders(L"%1 GPU engines", {std::to_wstring(gpu_count)});
}

// A button's position is its index in the layout and for the focus. Replay is disabled rather than
// removed while a trace is being recorded or is unsaved, which keeps it in second place.
std::vector<FlightRecorderButton> ButtonsOf(const FlightRecorder& recorder) {
  constexpr const wchar_t* kReplay = N_(L"Replay…");
  switch (recorder.Mode()) {
    case FlightRecorderMode::kReplay:
      return {{recorder.Replay()->IsPlaying() ? N_(L"Pause") : N_(L"Play")}, {N_(L"Restart")}, {N_(L"Close Replay")}};
    case FlightRecorderMode::kRecording:
      return {{N_(L"Stop")}, {kReplay, false}};
    case FlightRecorderMode::kUnsaved:
      return {{N_(L"Retry Save")}, {kReplay, false}, {N_(L"Discard")}};
    case FlightRecorderMode::kLive:
      break;
  }
  return {{N_(L"Record")}, {kReplay}};
}

// The first that applies wins: a message from the recorder, then the replay's elapsed and total
// time, then the sample count while recording. A message therefore hides the replay's clock.
std::wstring StatusLine(const FlightRecorder& recorder) {
  if (const TraceMessage& status = recorder.Status(); !status.pattern.empty()) {
    return FormatPlaceholders(status.pattern, {status.argument});
  }
  if (const TraceReplay* replay = recorder.Replay()) {
    return FormatTraceElapsed(replay->Trace().samples[replay->Index()].t) + L" / " +
           FormatTraceElapsed(LastSampleTime(replay->Trace()));
  }
  if (recorder.Mode() != FlightRecorderMode::kRecording) return {};
  return CountLabel(recorder.RecordedSampleCount(), N_(L"%1 sample"), N_(L"%1 samples"));
}

}  // namespace

FlightRecorderView BuildFlightRecorderView(const FlightRecorder& recorder) {
  FlightRecorderView view{.mode = recorder.Mode(), .buttons = ButtonsOf(recorder), .status = StatusLine(recorder)};
  const TraceReplay* replay = recorder.Replay();
  const LiveRing& ring = recorder.Ring();
  // Adding one includes the current sample, so a replay at index 0 already shows one.
  const SampleWindow window = replay ? WindowEndingAt(replay->Trace().samples, replay->Index() + 1)
                                     : WindowEndingAt(ring.Samples(), ring.Samples().size());
  // Mode, buttons and status are already set, so the page can be operated while it waits.
  // Everything below may rely on window.back().
  if (window.empty()) {
    view.title = TranslateText(L"Waiting for telemetry");
    return view;
  }
  if (replay) {
    view.replayFile = FileNameOf(replay->Path());
    view.replayProgress = replay->Progress();
  }
  // Must come from the same source as the window, or names and counts would not match the samples.
  const TraceHeader& header = replay ? replay->Trace().header : ring.Header();
  view.title = header.machine.empty() ? TranslateText(L"This machine") : Utf8ToWide(header.machine);
  view.summary = MachineSummary(header);
  view.coreCount = header.performanceCoreCount + header.efficiencyCoreCount;
  for (const SeriesSource& source : kSources) {
    if (IsShown(source, *window.back())) view.blocks.push_back(ExtractSeriesBlock(source, header, window));
  }
  return view;
}

}  // namespace zorv::host
