/*
 * Turns a device row and a snapshot into labelled values, either as a panel of rows or as lines of
 * text. BuildDeviceDetailPanel chooses a builder by the kind of device. BuildDeviceDetailRows
 * builds the same panel first, and a Write function then arranges its values, looking them up by
 * label and replacing some with fuller ones. The labels in both places must therefore match letter
 * for letter. The device row is shown as it was passed in, while several system figures are taken
 * from the canonical readings.
 */
#include "host/history/device_details.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "host/history/canonical_metrics.h"
#include "host/render/provider_words.h"
#include "host/render/telemetry_hint.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

using core::DeviceKind;
using core::DeviceSnapshot;
using core::SystemSnapshot;
using Rows = std::vector<DetailRow>;

// Its readings are all pending.
const SystemSnapshot& OrBlank(const SystemSnapshot* snapshot) {
  // Built once, on first use, and alive until the program ends, so the reference may be handed on.
  // It spares the processor and memory builders a null check.
  static const SystemSnapshot kBlank;
  return snapshot ? *snapshot : kBlank;
}

std::wstring Unavailable() { return TranslateText(L"Unavailable"); }

// For readings whose text is one of the program's own words, such as "Enabled", rather than a name.
std::wstring FormatReadingWord(const core::TextReading& reading) {
  // The translator is applied to the reading's value, so these words appear in the user's
  // language. Names go through FormatReadingText instead.
  return FormatReading(reading, TranslateProviderWord);
}

std::wstring FormatFlag(const core::FlagReading& reading) {
  return FormatReading(reading, [](bool value) { return TranslateText(FormatYesNo(value)); });
}

// Begins with its separator because callers append it straight to the up time. A missing reason is
// stated and not left blank.
std::wstring BootReason(const SystemSnapshot& snapshot) {
  const std::optional<std::string> reason = core::ReadingValue(snapshot.lastShutdownReason);
  return L" · " + (reason ? TranslateProviderWord(*reason) : TranslateText(L"Boot reason unavailable"));
}

// Empty unless both readings are known, so that each caller can choose its own words for that
// case. The subtraction is done in doubles and held at zero: 5 GiB used of 4 gives 0, not a huge
// unsigned number.
std::optional<std::wstring> SwapAvailable(const CanonicalSystemReadings& system) {
  const std::optional<double> total = core::ReadingNumber(system.swapTotalBytes);
  const std::optional<double> used = core::ReadingNumber(system.swapUsedBytes);
  return total && used ? std::optional(FormatBytes(std::max(0.0, *total - *used))) : std::nullopt;
}

std::wstring SlotsUsed(const core::MemoryDetails& memory) {
  const std::wstring used = FormatReadingCount(memory.populatedMemorySlots);
  const std::optional<std::uint64_t> total = core::ReadingValue(memory.totalMemorySlots);
  // With 2 filled slots of 4 this goes on to "2 of 4". Without a total it gives the filled count
  // alone, and without a filled count just the text for that missing reading.
  if (!total || !core::ReadingHasValue(memory.populatedMemorySlots)) return used;
  return FormatPlaceholders(L"%1 of %2", {used, FormatCount(*total)});
}

// The page's header offers the remedy for a missing reading, so a hint with an action is left out in that case.
void AddStatusDetailRow(DeviceDetailPanel& panel, const TelemetryHint& hint, bool plain_only) {
  // An empty hint adds no row. With plain_only set, a hint that carries link text is dropped as
  // well.
  if (hint.text.empty() || (plain_only && !hint.linkText.empty())) return;
  DetailRow row{N_(L"Status"), hint.text};
  // For a hint with an action, the name of the action replaces the explanation as the row's value.
  // Restarting takes precedence over the link, and just the link needs a target.
  if (!hint.linkText.empty()) {
    row.value = hint.elevate ? TranslateText(L"Restart as Administrator") : hint.linkText;
    row.action = hint.elevate ? DetailRowAction::kRestartAsAdministrator : DetailRowAction::kOpenLink;
    if (!hint.elevate) row.target = hint.link;
  }
  panel.properties.push_back(std::move(row));
}

DeviceDetailPanel ProcessorPanel(const DeviceSnapshot& device, const SystemSnapshot& snapshot) {
  // Threads are a plain sum in which zero means unknown and is shown as a dash. Handles are
  // optional readings, so their sum exists once one process has a count: 100, none and 50 give
  // 150, and no counts at all give "Unavailable".
  std::uint64_t threads = 0;
  std::optional<std::uint64_t> handles;
  for (const core::ProcessSnapshot& process : snapshot.processes) {
    threads += process.threadCount;
    if (const auto count = core::ReadingValue(process.handleCount)) handles = handles.value_or(0) + *count;
  }

  // Speed, base speed, sockets and cores can come from the telemetry frame. The other processor
  // details are read directly from the snapshot.
  const CanonicalSystemReadings system = CanonicalSystemReadingsOf(snapshot);
  const core::CpuDetails& cpu = snapshot.cpu;
  DeviceDetailPanel panel{.statistics = {{N_(L"Utilization"), FormatReadingPercent(device.utilizationPct)},
                                         {N_(L"Speed"), FormatReadingFrequency(system.currentFrequencyHz)},
                                         {N_(L"Processes"), FormatCount(snapshot.processes.size())},
                                         {N_(L"Threads"), threads != 0 ? FormatCount(threads) : kDash},
                                         {N_(L"Up time"), FormatUptime(snapshot.uptimeNs) + BootReason(snapshot)}},
                          .properties = {{N_(L"Base speed"), FormatReadingFrequency(system.baseFrequencyHz)},
                                         {N_(L"Sockets"), FormatReadingCount(system.sockets)},
                                         {N_(L"Physical cores"), FormatReadingCount(system.physicalCores)},
                                         {N_(L"Logical processors"), FormatInt(snapshot.logicalProcessorCount)},
                                         {N_(L"Virtualization"), FormatReadingWord(cpu.virtualization)},
                                         {N_(L"Virtual machine"), FormatFlag(cpu.virtualMachine)},
                                         {N_(L"L1 cache"), FormatReadingBytes(cpu.l1CacheBytes)},
                                         {N_(L"L2 cache"), FormatReadingBytes(cpu.l2CacheBytes)},
                                         {N_(L"L3 cache"), FormatReadingBytes(cpu.l3CacheBytes)},
                                         {N_(L"Frequency driver"), FormatReadingWord(cpu.frequencyDriver)},
                                         {N_(L"Frequency governor"), FormatReadingWord(cpu.frequencyGovernor)},
                                         {N_(L"Power preference"), FormatReadingWord(cpu.powerPreference)},
                                         {N_(L"Handles"), handles ? FormatCount(*handles) : Unavailable()}}};
  // This row is present just when the reading has a value, and then stands first among the
  // properties. WriteProcessor makes the same test before it looks the row up, so the two
  // conditions must change together.
  if (core::ReadingHasValue(snapshot.fastStartupEnabled)) {
    panel.properties.insert(panel.properties.begin(), {N_(L"Fast Startup"), FormatFlag(snapshot.fastStartupEnabled)});
  }
  return panel;
}

// The amount in use comes from the device row, while the available, cached and swap figures come
// from the canonical system readings.
DeviceDetailPanel MemoryPanel(const DeviceSnapshot& device, const SystemSnapshot& snapshot) {
  const CanonicalSystemReadings system = CanonicalSystemReadingsOf(snapshot);
  const core::MemoryDetails& memory = snapshot.memory;
  return {.statistics = {{N_(L"In use"), FormatReadingBytes(device.usedBytes)},
                         {N_(L"Available"), FormatReadingBytes(system.physicalAvailableBytes)},
                         {N_(L"Committed"), FormatReadingBytes(memory.committedBytes)},
                         {N_(L"Cached"), FormatReadingBytes(system.cachedBytes)},
                         {N_(L"Swap used"), FormatReadingBytes(system.swapUsedBytes)},
                         {N_(L"Swap available"), SwapAvailable(system).value_or(Unavailable())}},
          .properties = {{N_(L"Speed"), FormatReadingTransferRate(memory.memorySpeed)},
                         {N_(L"Slots used"), SlotsUsed(memory)},
                         {N_(L"Form factor"), FormatReadingWord(memory.memoryFormFactor)},
                         {N_(L"Type"), FormatReadingWord(memory.memoryType)}}};
}

// Needs nothing but the row, so a disk panel is complete without a snapshot. The same holds for
// the network, GPU and NPU panels.
DeviceDetailPanel DiskPanel(const DeviceSnapshot& device) {
  const core::StorageDetails& disk = device.storage;
  return {.statistics = {{N_(L"Read speed"), FormatReadingByteRate(device.readRate)},
                         {N_(L"Write speed"), FormatReadingByteRate(device.writeRate)},
                         {N_(L"Total read"), FormatReadingBytes(disk.readBytesTotal)},
                         {N_(L"Total written"), FormatReadingBytes(disk.writeBytesTotal)},
                         {N_(L"Active time"), FormatReadingPercent(device.utilizationPct)},
                         {N_(L"Avg. response time"), FormatReadingMilliseconds(disk.averageResponseTimeMs)}},
          .properties = {{N_(L"Capacity"), FormatReadingBytes(device.capacityBytes)},
                         {N_(L"Formatted"), FormatReadingBytes(disk.formattedCapacityBytes)},
                         {N_(L"System disk"), FormatFlag(disk.isSystemDisk)},
                         {N_(L"Type"), FormatReadingWord(disk.mediaType)}}};
}

DeviceDetailPanel NetworkPanel(const DeviceSnapshot& device) {
  const core::NetworkDetails& network = device.networkDetails;
  // A combined row stands for several adapters, so it has no single address or name to show.
  const bool combined = IsCombinedDevice(device.series);
  const auto address_row = [combined](const wchar_t* label, const core::TextReading& address) -> DetailRow {
    // Only an address that exists on a single adapter can be acted on. A missing address reads
    // "Multiple" for the combined row and "Unavailable" for a single one, and neither has an
    // action.
    const bool opens_settings = !combined && core::ReadingHasValue(address);
    return {label, FormatTextReadingOr(address, combined ? TranslateText(L"Multiple") : Unavailable()),
            opens_settings ? DetailRowAction::kNetworkAddress : DetailRowAction::kNone};
  };
  // The combined row's interface name is a reading too, but FormatReadingText treats it as a name.
  // The label is therefore translated here.
  const std::wstring all_interfaces = TranslateText(L"All interfaces");
  return {.statistics = {{N_(L"Receive"), FormatReadingByteRate(device.readRate)},
                         {N_(L"Send"), FormatReadingByteRate(device.writeRate)},
                         {N_(L"Total received"), FormatReadingBytes(network.rxBytesTotal)},
                         {N_(L"Total sent"), FormatReadingBytes(network.txBytesTotal)}},
          .properties = {{N_(L"Receive (bit rate)"), FormatReadingBitRate(device.readRate)},
                         {N_(L"Send (bit rate)"), FormatReadingBitRate(device.writeRate)},
                         {N_(L"Interface name"), combined ? all_interfaces : FormatReadingText(network.interfaceName)},
                         {N_(L"Connection type"),
                          combined ? TranslateText(L"Combined") : FormatReadingWord(network.connectionType)},
                         {N_(L"Hardware address"), FormatTextReadingOr(network.hardwareAddress, TranslateText(L"N/A"))},
                         address_row(N_(L"IPv4 address"), network.ipv4Address),
                         address_row(N_(L"IPv6 address"), network.ipv6Address)}};
}

// Dedicated memory is shown as the amount used, a slash and the row's capacity. DetailText later
// reuses that whole string as one value.
DeviceDetailPanel GpuPanel(const DeviceSnapshot& device) {
  const core::GpuDetails& gpu = device.gpu;
  return {.statistics = {{N_(L"Utilization"), FormatReadingPercent(device.utilizationPct)},
                         {N_(L"Clock speed"), FormatReadingFrequency(gpu.clockHz)},
                         {N_(L"Power draw"), FormatReadingWatts(gpu.powerDrawW)},
                         {N_(L"Dedicated GPU memory"), FormatReadingBytes(device.dedicatedMemoryBytes) + L" / " +
                                                           FormatReadingBytes(device.capacityBytes)}},
          .properties = {{N_(L"Shared GPU memory"), FormatReadingBytes(device.sharedMemoryBytes)},
                         {N_(L"Video encode"), FormatReadingPercent(gpu.videoEncodePct)},
                         {N_(L"Video decode"), FormatReadingPercent(gpu.videoDecodePct)},
                         {N_(L"Temperature"), FormatReadingTemperature(gpu.temperatureC)},
                         {N_(L"Graphics API"), FormatReadingText(gpu.graphicsApi)},
                         {N_(L"PCI Express"), FormatReadingText(gpu.linkDescription)},
                         {N_(L"Driver version"), FormatReadingText(gpu.driverVersion)},
                         {N_(L"Physical location"), FormatReadingText(gpu.busLocation)}}};
}

// Also serves devices of kind kOther. It has no properties.
DeviceDetailPanel NpuPanel(const DeviceSnapshot& device) {
  return {.statistics = {{N_(L"Utilization"), FormatReadingPercent(device.utilizationPct)},
                         {N_(L"Activity"), FormatReadingPercent(device.activityPct)},
                         {N_(L"Dedicated memory"), FormatReadingBytes(device.dedicatedMemoryBytes)},
                         {N_(L"Shared memory"), FormatReadingBytes(device.sharedMemoryBytes)}}};
}

DeviceDetailPanel EnergyPanel(const SystemSnapshot& snapshot) {
  // The power shown is that of the processor package and not a figure from the device row, which
  // is why this builder takes no device.
  const core::MetricReading power = CanonicalPackagePower(snapshot);
  DeviceDetailPanel panel{.statistics = {{N_(L"Power"), FormatReadingWatts(power)},
                                         {N_(L"Power source"), FormatReadingWord(snapshot.powerSource)},
                                         {N_(L"Battery"), FormatReadingPercent(snapshot.batteryChargePct)}},
                          .properties = {{N_(L"Charging"), FormatFlag(snapshot.batteryCharging)},
                                         {N_(L"Battery saver"), FormatFlag(snapshot.lowPowerMode)},
                                         {N_(L"Time remaining"), FormatReadingDuration(snapshot.batteryTimeRemainingS)},
                                         {N_(L"Cycle count"), FormatReadingCount(snapshot.batteryCycleCount)},
                                         {N_(L"Condition"), FormatReadingWord(snapshot.batteryCondition)},
                                         {N_(L"Thermal state"), FormatReadingWord(snapshot.thermalState)}}};
  // A value that is not finite counts as missing here, so the reason is given for it too.
  if (!core::ReadingHasFiniteValue(power)) AddStatusDetailRow(panel, CpuTelemetryHint(snapshot), /*plain_only=*/true);
  return panel;
}

// The temperature arrives apart from the snapshot, so it can be shown even when there is no
// snapshot. The rows after it need one.
DeviceDetailPanel ThermalsPanel(const SystemSnapshot* snapshot, const HotspotSummary& hotspot) {
  DeviceDetailPanel panel{.statistics = {{N_(L"Temperature"), FormatOptionalTemperature(hotspot.celsius)}}};
  if (!snapshot) return panel;
  panel.properties.push_back({N_(L"Thermal state"), FormatReadingWord(snapshot->thermalState)});

  // Starts from the processor's hint. With a temperature, that hint stays and the sensor is named.
  // Without one, the thermal hint takes over if its text differs; if the texts are the same, the
  // processor's hint stays along with its link.
  TelemetryHint hint = CpuTelemetryHint(*snapshot);
  if (hotspot.celsius) {
    panel.properties.push_back({N_(L"Sensor"), TranslateProviderWord(hotspot.caption)});
  } else if (std::wstring text = ThermalTelemetryHint(*snapshot); text != hint.text) {
    // Assigning a fresh hint also clears the link and the elevate flag, which belonged to the old
    // text.
    hint = {.text = std::move(text)};
  }
  // Hints with an action are held back just when there is no temperature. With one, the row may
  // offer the restart or the link.
  AddStatusDetailRow(panel, hint, /*plain_only=*/!hotspot.celsius);
  return panel;
}

// Sets figures out in lines. A figure that is named without a value has the one that the panel shows.
class DetailText {
 public:
  // The constructors are implicit on purpose, so that a line can mix bare labels with pairs of
  // label and value in one braced list.
  struct Figure {
    Figure(const wchar_t* label) : label(label) {}
    Figure(const wchar_t* label, std::wstring value) : label(label), value(std::move(value)) {}

    // Only a view, so the label must outlive the figure, as string literals do.
    std::wstring_view label;
    // Absent means that the panel's value is to be looked up. An empty string is a value and is
    // written as it is.
    std::optional<std::wstring> value;
  };

  // Statistics come before properties, so if both had the same label, the lookup would find the
  // statistic. Just the statistics are moved out, which leaves the properties intact for the
  // insert.
  explicit DetailText(DeviceDetailPanel panel) : rows_(std::move(panel.statistics)) {
    rows_.insert(rows_.end(), panel.properties.begin(), panel.properties.end());
  }

  // Matches the label before translation. An unknown label gives an empty string and no error, so
  // a renamed panel row would leave its line with a label and no value.
  std::wstring PanelValue(std::wstring_view label) const {
    const auto row = std::ranges::find(rows_, label, &DetailRow::label);
    return row == rows_.end() ? L"" : row->value;
  }

  // Translates the label but not the value, which callers pass in its final form. It is static so
  // that WriteProcessor can build a pair inside another value.
  static std::wstring Pair(std::wstring_view label, const std::wstring& value) {
    return TranslateText(label) + L"  " + value;
  }

  // Puts the figures of one call on one line, with a wider gap between pairs than between a label
  // and its value, so that the pairs can be told apart.
  void Line(std::initializer_list<Figure> figures) {
    std::vector<std::wstring> pairs;
    for (const Figure& figure : figures) {
      pairs.push_back(Pair(figure.label, figure.value ? *figure.value : PanelValue(figure.label)));
    }
    lines_.push_back(JoinTexts(pairs, L"     "));
  }

  // Lines are parted by a carriage return and a line feed, the line ending usual on Windows.
  std::wstring Text() const { return JoinTexts(lines_, L"\r\n"); }

 private:
  Rows rows_;
  std::vector<std::wstring> lines_;
};

void WriteProcessor(DetailText& text, const SystemSnapshot& snapshot) {
  // Built afresh because the panel's up time already ends with the boot reason, and Fast Startup
  // has to go between the two.
  std::wstring up_time = FormatUptime(snapshot.uptimeNs);
  if (core::ReadingHasValue(snapshot.fastStartupEnabled)) {
    // The line break is part of the value. With Fast Startup known, the up time figure fills two
    // lines, and the boot reason added further down ends the second.
    up_time += L"\r\n" + DetailText::Pair(L"Fast Startup", text.PanelValue(L"Fast Startup"));
  }
  const bool is_virtual = core::ReadingValue(snapshot.cpu.virtualMachine).value_or(false);
  // The value is looked up under the panel's label but may be shown under another. On a virtual
  // machine, 8 logical processors become 8 virtual ones. A missing virtual machine reading counts
  // as no. N_ stands on the one label that the panels do not mark already.
  const DetailText::Figure processors(is_virtual ? N_(L"Virtual processors") : L"Logical processors",
                                      text.PanelValue(L"Logical processors"));
  text.Line({L"Utilization", L"Speed"});
  text.Line({L"Processes", L"Threads", L"Handles"});
  text.Line({{L"Up time", up_time + BootReason(snapshot)}});
  text.Line({L"Base speed", L"Sockets", L"Physical cores", processors});
  text.Line({L"Virtualization", L"Virtual machine"});
  text.Line({L"L1 cache", L"L2 cache", L"L3 cache"});
  text.Line({L"Frequency driver"});
  text.Line({L"Frequency governor", L"Power preference"});
}

void WriteMemory(DetailText& text, const SystemSnapshot& snapshot) {
  text.Line({L"In use", L"Available"});
  text.Line({L"Committed", L"Cached"});
  // Worked out again because an unknown amount is a dash here, whereas the panel says
  // "Unavailable".
  text.Line({L"Swap used", {L"Swap available", SwapAvailable(CanonicalSystemReadingsOf(snapshot)).value_or(kDash)}});
  text.Line({L"Speed", L"Slots used"});
  text.Line({L"Form factor", L"Type"});
}

void WriteDisk(DetailText& text) {
  text.Line({L"Read speed", L"Write speed"});
  text.Line({L"Total read", L"Total written"});
  text.Line({L"Active time", L"Avg. response time"});
  text.Line({L"Capacity", L"Formatted"});
  text.Line({L"System disk", L"Type"});
}

void WriteNetwork(DetailText& text, const DeviceSnapshot& device) {
  const core::NetworkDetails& network = device.networkDetails;
  // Gives the rate in bytes with the bit rate in brackets, so one line covers what the panel shows
  // in two rows.
  const auto both_rates = [](const core::MetricReading& rate) {
    return FormatReadingByteRate(rate) + L" (" + FormatReadingBitRate(rate) + L")";
  };
  text.Line({{L"Receive", both_rates(device.readRate)}, {L"Send", both_rates(device.writeRate)}});
  text.Line({L"Total received", L"Total sent"});
  text.Line({L"Interface name"});
  text.Line({L"Connection type"});
  // A missing connection type compares unequal, and so does the combined row's "Combined", so
  // neither gets the wireless lines. The comparison is with the untranslated word.
  if (core::ReadingValue(network.connectionType) == "Wi-Fi") {
    text.Line({{N_(L"SSID"), FormatReadingText(network.networkName)},
               {N_(L"Signal strength"), FormatReadingPercent(network.signalStrengthPct)},
               {N_(L"Frequency"), FormatReadingFrequency(network.channelFrequencyHz)}});
  }
  // The three addresses are formatted from the readings themselves, so the panel's replacements
  // "N/A", "Multiple" and "Unavailable" do not appear in the text.
  text.Line({{L"Hardware address", FormatReadingText(network.hardwareAddress)}});
  text.Line({{L"IPv4 address", FormatReadingText(network.ipv4Address)}});
  text.Line({{L"IPv6 address", FormatReadingText(network.ipv6Address)}});
}

void WriteGpu(DetailText& text, const core::GpuDetails& gpu) {
  // Writes the present figure and its maximum or limit with a slash between them. The formatter's
  // type is deduced from its name, so it must be a single function and not an overloaded one.
  const auto of_most = [](auto format, const auto& now, const auto& most) {
    return format(now) + L" / " + format(most);
  };
  text.Line({L"Utilization"});
  // Replaces the panel's value, which has the current clock alone. Power draw below is extended by
  // its limit in the same way.
  text.Line({{L"Clock speed", of_most(FormatReadingFrequency, gpu.clockHz, gpu.maximumClockHz)}});
  text.Line({{L"Power draw", of_most(FormatReadingWatts, gpu.powerDrawW, gpu.powerLimitW)}});
  text.Line({L"Dedicated GPU memory"});
  text.Line({L"Shared GPU memory"});
  text.Line({{N_(L"Memory speed"), of_most(FormatReadingFrequency, gpu.memoryClockHz, gpu.maximumMemoryClockHz)}});
  text.Line({L"Video encode", L"Video decode"});
  text.Line({L"Temperature"});
  text.Line({L"Graphics API",
             {N_(L"OpenGL version"), FormatReadingText(gpu.openGlVersion)},
             {N_(L"Vulkan version"), FormatReadingText(gpu.vulkanVersion)}});
  // These readings are in the panel too, under other labels, so their values are given here and
  // not looked up.
  text.Line({{N_(L"PCI Express speed"), FormatReadingText(gpu.linkDescription)},
             {N_(L"PCI bus address"), FormatReadingText(gpu.busLocation)}});
}

}  // namespace

DeviceDetailPanel BuildDeviceDetailPanel(const DeviceSnapshot& device, const SystemSnapshot* snapshot,
                                         const HotspotSummary& hotspot) {
  // Has no default, which lets a compiler warn when a new kind of device is not handled. The
  // return at the end serves values outside the enumeration.
  switch (device.series.kind) {
    case DeviceKind::kCpu:
      return ProcessorPanel(device, OrBlank(snapshot));
    case DeviceKind::kMemory:
      return MemoryPanel(device, OrBlank(snapshot));
    case DeviceKind::kStorage:
      return DiskPanel(device);
    case DeviceKind::kNetwork:
      return NetworkPanel(device);
    case DeviceKind::kGpu:
      return GpuPanel(device);
    case DeviceKind::kNpu:
    case DeviceKind::kOther:
      return NpuPanel(device);
    case DeviceKind::kEnergy:
      // Without a snapshot the energy panel is empty and not filled with pending readings, unlike
      // those for the processor and memory.
      return snapshot ? EnergyPanel(*snapshot) : DeviceDetailPanel();
    case DeviceKind::kThermal:
      return ThermalsPanel(snapshot, hotspot);
  }
  return {};
}

std::wstring BuildDeviceDetailRows(const DeviceSnapshot& device, const SystemSnapshot* snapshot,
                                   const HotspotSummary& hotspot) {
  // Must come first, since the lines below take their values from this panel.
  DetailText text(BuildDeviceDetailPanel(device, snapshot, hotspot));
  switch (device.series.kind) {
    case DeviceKind::kCpu:
      WriteProcessor(text, OrBlank(snapshot));
      break;
    case DeviceKind::kMemory:
      WriteMemory(text, OrBlank(snapshot));
      break;
    case DeviceKind::kStorage:
      WriteDisk(text);
      break;
    case DeviceKind::kNetwork:
      WriteNetwork(text, device);
      break;
    case DeviceKind::kGpu:
      WriteGpu(text, device.gpu);
      break;
    case DeviceKind::kNpu:
    case DeviceKind::kOther:
      // Leaves out the activity figure, which just the panel shows.
      text.Line({L"Utilization"});
      text.Line({L"Dedicated memory", L"Shared memory"});
      break;
    case DeviceKind::kEnergy:
      // The panel is empty in this case, so lines would consist of labels without values.
      if (!snapshot) break;
      text.Line({L"Power"});
      text.Line({L"Power source", L"Battery"});
      break;
    case DeviceKind::kThermal:
      // The sensor and status rows stay in the panel and are not written here.
      text.Line({L"Temperature"});
      text.Line({L"Thermal state"});
      break;
  }
  return text.Text();
}

// Replaces the usual wording for a missing reading with the caller's. The fallback is taken by
// value so that it can be moved out.
std::wstring FormatTextReadingOr(const core::TextReading& reading, std::wstring fallback) {
  return core::ReadingHasValue(reading) ? FormatReadingText(reading) : std::move(fallback);
}

}  // namespace zorv::host
