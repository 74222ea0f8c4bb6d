/*
 * Turns one system snapshot into a tree of categories, sections and rows that describes the
 * machine. BuildSystemInfoTree walks kSections in order, calls the row function of each section
 * and files the result under its category. The row functions collect their findings in Rows, whose
 * helpers format values, pass over missing ones and mark which words are ours to translate. No
 * state is kept between calls, and a section without rows leaves no trace in the tree.
 */
#include "host/pages/system_info/system_info_tree.h"

#include <windows.h>

#include <algorithm>
#include <set>
#include <span>

#include "core/telemetry/hardware_telemetry_frame.h"
#include "host/render/local_time.h"
#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

using core::DeviceKind;
using core::DeviceSnapshot;
using core::SystemSnapshot;

// Each in the order of its enumeration.
constexpr const wchar_t* kProviderStates[] = {N_(L"Healthy"), N_(L"Degraded"), N_(L"Unavailable"), N_(L"Restarting")};
constexpr const wchar_t* kAvailabilities[] = {N_(L"Supported"), N_(L"Degraded"), N_(L"Unsupported"),
                                              N_(L"Not applicable"), N_(L"Access denied")};

// Gives the English word at the enumerator's position in the list. A value past the end gives
// "Unknown" instead of a read outside the array: with four provider states, 4 is the first index
// to do so. An enumerator inserted in the middle needs its word at the same place, or the later
// ones get their neighbour's. The word is not translated here, so it belongs in a row marked
// valueIsOurs.
const wchar_t* WordFor(auto state, std::span<const wchar_t* const> words) {
  const auto index = static_cast<std::size_t>(state);
  return index < words.size() ? words[index] : N_(L"Unknown");
}

// Collects rows, and passes over each that has nothing to say.
struct Rows {
  // Readings, texts and plain numbers end here once formatted, so a format can leave a row out by
  // returning an empty string. The value stays marked as not ours, and the page shows it as it is.
  void Add(const wchar_t* label, std::wstring value) {
    if (!value.empty()) nodes.push_back({label, std::move(value)});
  }
  // Adds the row without testing the text, so the caller must bring a word. It must be the English
  // one, since the mark tells the page to translate it.
  void AddWord(const wchar_t* label, std::wstring english) {
    nodes.push_back({.name = label, .value = std::move(english), .valueIsOurs = true});
  }
  // A missing reading, a NaN or an infinity leaves no row. A measured zero is a finite value and
  // is shown, unlike in AddUnlessZero.
  template <typename T>
  void Add(const wchar_t* label, const core::Reading<T>& reading, auto format) {
    if (core::ReadingHasFiniteValue(reading)) Add(label, FormatReading(reading, format));
  }
  // Naming the format sends the text through both tests: the reading must have a value, and the
  // text must not be empty.
  void Add(const wchar_t* label, const core::TextReading& reading) { Add(label, reading, Utf8ToWide); }
  // For text that the page is to translate. The test for an empty word is made here because the
  // overload above adds whatever it gets.
  void AddWord(const wchar_t* label, const core::TextReading& reading) {
    if (std::wstring word = FormatReadingText(reading); core::ReadingHasValue(reading) && !word.empty()) {
      AddWord(label, std::move(word));
    }
  }
  // A "no" is an answer too and gets its row; only a flag without a value is left out. A flag
  // passed with a format of its own takes the template above instead.
  void Add(const wchar_t* label, const core::FlagReading& reading) {
    if (core::ReadingHasValue(reading)) AddWord(label, FormatReadingYesNo(reading));
  }
  // For plain numbers, which cannot say that they are missing: zero is taken to mean that and
  // leaves no row. Format needs a default type as well as a default argument, since a template
  // parameter is not deduced from a default argument.
  template <typename Format = decltype(&FormatCount)>
  void AddUnlessZero(const wchar_t* label, auto number, Format format = FormatCount) {
    if (number != 0) Add(label, format(number));
  }
  // A group whose rows were all passed over is dropped, so no heading stands without content. The
  // name comes from the machine and is marked as not ours, which keeps the page from translating
  // it.
  void AddGroup(std::wstring machine_name, Rows rows) {
    if (!rows.nodes.empty()) nodes.push_back({std::move(machine_name), {}, std::move(rows.nodes), false});
  }

  std::vector<SystemInfoNode> nodes;
};

// Windows file times count steps of 100 ns from 1601, while the snapshot counts nanoseconds from
// 1970. One second after the start of 1970, 1,000,000,000 ns, becomes 10,000,000 steps and with
// the offset 116,444,736,010,000,000. Dividing before adding keeps the sum within 64 bits for any
// input.
std::wstring FormatLocalDateTime(std::uint64_t nanoseconds_since_1970) {
  constexpr std::uint64_t kFileTimeOf1970 = 116'444'736'000'000'000;
  return FormatLocalFileTime(nanoseconds_since_1970 / 100 + kFileTimeOf1970);
}

// A service in neither of the two states counts in the total alone, so the numbers in brackets may
// add up to less: of 200 services, 120 running and 75 stopped leave five that are not broken out.
std::wstring ServiceCountsText(const std::vector<core::ServiceSnapshot>& services) {
  const auto count = [&](core::ServiceState state) {
    return FormatCount(std::ranges::count(services, state, &core::ServiceSnapshot::state));
  };
  return FormatPlaceholders(
      L"%1 (%2 running, %3 stopped)",
      {FormatCount(services.size()), count(core::ServiceState::kRunning), count(core::ServiceState::kStopped)});
}

// Shared by the overview and the processor section, so both show the same counts. The first is a
// plain number and is left out at zero; the other two are readings and carry their own absence.
void AddProcessorCounts(Rows& rows, const SystemSnapshot& snapshot) {
  rows.AddUnlessZero(N_(L"Logical processors"), snapshot.logicalProcessorCount);
  rows.Add(N_(L"Physical cores"), snapshot.cpu.physicalCores, FormatCount);
  rows.Add(N_(L"Sockets"), snapshot.cpu.sockets, FormatCount);
}

Rows OverviewRows(const SystemSnapshot& snapshot) {
  Rows rows;
  rows.Add(N_(L"Processor"), snapshot.cpu.processorName);
  AddProcessorCounts(rows, snapshot);
  rows.Add(N_(L"Memory"), snapshot.physicalTotalBytes, FormatBytes);
  // Takes the first GPU in snapshot order that has a name. An unnamed one ahead of it is passed
  // over here, while the Graphics section falls back to another heading for it.
  const auto gpu = std::ranges::find_if(snapshot.devices, [](const DeviceSnapshot& device) {
    return device.series.kind == DeviceKind::kGpu && !device.name.empty();
  });
  if (gpu != snapshot.devices.end()) rows.Add(N_(L"Graphics"), Utf8ToWide(gpu->name));
  rows.Add(N_(L"Virtual machine"), snapshot.cpu.virtualMachine);
  rows.AddUnlessZero(N_(L"Time since boot"), snapshot.uptimeNs, FormatUptime);
  return rows;
}

Rows ProcessorRows(const SystemSnapshot& snapshot) {
  const auto count = [&](core::ProcessorClass kind) {
    return std::ranges::count(snapshot.logicalProcessors, kind, &core::LogicalProcessorUtilization::processorClass);
  };
  // The set keeps each node number once, so processors on nodes 0, 0, 1 and 1 make two nodes. A
  // processor without a node adds nothing, and if none has one the row is left out as a zero.
  std::set<std::uint32_t> numa_nodes;
  for (const core::LogicalProcessorUtilization& processor : snapshot.logicalProcessors) {
    if (processor.numaNode) numa_nodes.insert(*processor.numaNode);
  }

  const core::CpuDetails& cpu = snapshot.cpu;
  Rows rows;
  rows.Add(N_(L"Model"), cpu.processorName);
  AddProcessorCounts(rows, snapshot);
  // Where no processor is put in either class, both counts are zero and neither row appears.
  rows.AddUnlessZero(N_(L"Performance cores"), count(core::ProcessorClass::kPerformance));
  rows.AddUnlessZero(N_(L"Efficiency cores"), count(core::ProcessorClass::kEfficiency));
  rows.AddUnlessZero(N_(L"NUMA nodes"), numa_nodes.size());
  rows.Add(N_(L"Base frequency"), cpu.baseFrequencyHz, FormatFrequency);
  rows.Add(N_(L"Current frequency"), cpu.currentFrequencyHz, FormatFrequency);
  rows.Add(N_(L"L1 cache"), cpu.l1CacheBytes, FormatBytes);
  rows.Add(N_(L"L2 cache"), cpu.l2CacheBytes, FormatBytes);
  rows.Add(N_(L"L3 cache"), cpu.l3CacheBytes, FormatBytes);
  rows.Add(N_(L"Utilization"), snapshot.cpuBusyPct, FormatPercent);
  rows.Add(N_(L"Kernel time"), snapshot.cpuKernelPct, FormatPercent);
  rows.AddWord(N_(L"Virtualization"), cpu.virtualization);
  rows.Add(N_(L"Virtual machine"), cpu.virtualMachine);
  return rows;
}

// Totals and usage come from the snapshot itself, commit figures and module data from its memory
// details. A reading missing in either place takes away its own row and no other.
Rows MemoryRows(const SystemSnapshot& snapshot) {
  const core::MemoryDetails& memory = snapshot.memory;
  Rows rows;
  rows.Add(N_(L"Physical memory"), snapshot.physicalTotalBytes, FormatBytes);
  rows.Add(N_(L"In use"), snapshot.physicalInUseBytes, FormatBytes);
  rows.Add(N_(L"Available"), snapshot.physicalAvailableBytes, FormatBytes);
  rows.Add(N_(L"Cached"), snapshot.cachedBytes, FormatBytes);
  rows.Add(N_(L"Committed"), memory.committedBytes, FormatBytes);
  rows.Add(N_(L"Commit limit"), memory.commitLimitBytes, FormatBytes);
  rows.Add(N_(L"Paged out"), snapshot.swapUsedBytes, FormatBytes);
  rows.Add(N_(L"Page file size"), snapshot.swapTotalBytes, FormatBytes);
  rows.Add(N_(L"Memory pressure"), snapshot.memoryPressurePct, FormatPercent);
  rows.Add(N_(L"Page ins"), snapshot.pageIns, FormatCount);
  rows.Add(N_(L"Page outs"), snapshot.pageOuts, FormatCount);
  rows.AddWord(N_(L"Type"), memory.memoryType);
  rows.AddWord(N_(L"Form factor"), memory.memoryFormFactor);
  // The reading is in transfers per second: 3,200,000,000 is divided down to 3200 before the unit
  // is added. The division is in integers and drops what is left below a million.
  rows.Add(N_(L"Speed"), memory.memorySpeed,
           [](std::uint64_t rate) { return FormatCount(rate / 1'000'000) + L" MT/s"; });
  rows.Add(N_(L"Populated slots"), memory.populatedMemorySlots, FormatCount);
  rows.Add(N_(L"Total slots"), memory.totalMemorySlots, FormatCount);
  return rows;
}

// The device's name is not among the rows, since DeviceGroups makes it the heading above them.
Rows GpuRows(const DeviceSnapshot& device) {
  const core::GpuDetails& gpu = device.gpu;
  Rows rows;
  rows.Add(N_(L"Description"), Utf8ToWide(device.description));
  rows.Add(N_(L"Bus"), gpu.busLocation);
  rows.Add(N_(L"Link"), gpu.linkDescription);
  rows.Add(N_(L"Memory"), device.capacityBytes, FormatBytes);
  rows.Add(N_(L"Memory in use"), device.usedBytes, FormatBytes);
  rows.Add(N_(L"Dedicated memory"), device.dedicatedMemoryBytes, FormatBytes);
  rows.Add(N_(L"Shared memory"), device.sharedMemoryBytes, FormatBytes);
  rows.Add(N_(L"Clock"), gpu.clockHz, FormatFrequency);
  rows.Add(N_(L"Maximum clock"), gpu.maximumClockHz, FormatFrequency);
  rows.Add(N_(L"Memory clock"), gpu.memoryClockHz, FormatFrequency);
  rows.Add(N_(L"Maximum memory clock"), gpu.maximumMemoryClockHz, FormatFrequency);
  rows.Add(N_(L"Power draw"), gpu.powerDrawW, FormatWatts);
  rows.Add(N_(L"Power limit"), gpu.powerLimitW, FormatWatts);
  rows.Add(N_(L"Temperature"), gpu.temperatureC, FormatTemperature);
  rows.Add(N_(L"Utilization"), device.utilizationPct, FormatPercent);
  rows.Add(N_(L"Video encode"), gpu.videoEncodePct, FormatPercent);
  rows.Add(N_(L"Video decode"), gpu.videoDecodePct, FormatPercent);
  rows.Add(N_(L"Graphics API"), gpu.graphicsApi);
  rows.Add(N_(L"OpenGL"), gpu.openGlVersion);
  rows.Add(N_(L"Vulkan"), gpu.vulkanVersion);

  // Collected apart from the other rows, so that the heading is added only once there is an engine
  // to put under it.
  std::vector<SystemInfoNode> engines;
  for (const core::GpuEngineReading& engine : device.engines) {
    if (!core::ReadingHasFiniteValue(engine.utilization)) continue;
    engines.push_back({Utf8ToWide(engine.label), FormatReadingPercent(engine.utilization)});
  }
  // Pushed directly, because AddGroup would mark the heading as a name from the machine, and
  // "Engines" is ours to translate.
  if (!engines.empty()) rows.nodes.push_back({N_(L"Engines"), {}, std::move(engines)});
  return rows;
}

Rows DiskRows(const DeviceSnapshot& device) {
  const core::StorageDetails& storage = device.storage;
  Rows rows;
  rows.Add(N_(L"Description"), Utf8ToWide(device.description));
  rows.Add(N_(L"Capacity"), device.capacityBytes, FormatBytes);
  rows.AddWord(N_(L"Type"), storage.mediaType);
  rows.Add(N_(L"System disk"), storage.isSystemDisk);
  rows.Add(N_(L"Read since boot"), storage.readBytesTotal, FormatBytes);
  rows.Add(N_(L"Written since boot"), storage.writeBytesTotal, FormatBytes);
  rows.Add(N_(L"Average response time"), storage.averageResponseTimeMs, FormatMilliseconds);
  // The fields that devices share get the label that fits the kind: utilization is a disk's active
  // time here, while GpuRows shows it as utilization.
  rows.Add(N_(L"Active time"), device.utilizationPct, FormatPercent);
  rows.Add(N_(L"Read rate"), device.readRate, FormatByteRate);
  rows.Add(N_(L"Write rate"), device.writeRate, FormatByteRate);
  return rows;
}

Rows AdapterRows(const DeviceSnapshot& device) {
  const core::NetworkDetails& network = device.networkDetails;
  Rows rows;
  rows.Add(N_(L"Interface"), network.interfaceName);
  rows.AddWord(N_(L"Type"), network.connectionType);
  rows.Add(N_(L"Hardware address"), network.hardwareAddress);
  rows.Add(N_(L"IPv4 address"), network.ipv4Address);
  rows.Add(N_(L"IPv6 address"), network.ipv6Address);
  rows.Add(N_(L"Network name"), network.networkName);
  rows.Add(N_(L"Signal strength"), network.signalStrengthPct, FormatPercent);
  rows.Add(N_(L"Channel frequency"), network.channelFrequencyHz, FormatFrequency);
  rows.Add(N_(L"Total received"), network.rxBytesTotal, FormatBytes);
  rows.Add(N_(L"Total sent"), network.txBytesTotal, FormatBytes);
  // For an adapter, the shared read and write rates are what it receives and sends.
  rows.Add(N_(L"Receive rate"), device.readRate, FormatByteRate);
  rows.Add(N_(L"Send rate"), device.writeRate, FormatByteRate);
  return rows;
}

// Makes one group for each device of the given kind, in snapshot order, with the rows that rows_of
// finds for it. A device about which rows_of finds nothing gets no group.
Rows DeviceGroups(const SystemSnapshot& snapshot, DeviceKind kind, const wchar_t* unnamed,
                  Rows (*rows_of)(const DeviceSnapshot&)) {
  Rows groups;
  for (const DeviceSnapshot& device : snapshot.devices) {
    if (device.series.kind != kind) continue;
    // The heading falls back from the name to the series key and then to the caller's word, so it
    // is not left blank: an empty name with the key "disk0" gives "disk0".
    const std::string& name = device.name.empty() ? device.series.key : device.name;
    groups.AddGroup(name.empty() ? unnamed : Utf8ToWide(name), rows_of(device));
  }
  return groups;
}

Rows PowerRows(const SystemSnapshot& snapshot) {
  // If the snapshot does not say what the power reading covers, the row is labelled as system
  // power.
  const bool is_package = core::ReadingValue(snapshot.systemPowerIsPackage).value_or(false);
  Rows rows;
  rows.AddWord(N_(L"Power source"), snapshot.powerSource);
  rows.Add(is_package ? N_(L"Package power") : N_(L"System power"), snapshot.systemPowerW, FormatWatts);
  rows.Add(N_(L"Battery charge"), snapshot.batteryChargePct, FormatPercent);
  rows.Add(N_(L"Charging"), snapshot.batteryCharging);
  rows.Add(N_(L"Time remaining"), snapshot.batteryTimeRemainingS, FormatDuration);
  rows.Add(N_(L"Cycle count"), snapshot.batteryCycleCount, FormatCount);
  rows.AddWord(N_(L"Condition"), snapshot.batteryCondition);
  rows.Add(N_(L"Low power mode"), snapshot.lowPowerMode);
  rows.Add(N_(L"Thermal state"), snapshot.thermalState);
  return rows;
}

Rows OperatingSystemRows(const SystemSnapshot& snapshot) {
  // Summed in 64 bits over all processes. Without a process list the sum stays zero and the row is
  // left out.
  std::uint64_t threads = 0;
  for (const core::ProcessSnapshot& process : snapshot.processes) threads += process.threadCount;

  Rows rows;
  rows.Add(N_(L"Name"), snapshot.osName);
  rows.Add(N_(L"Version"), snapshot.osVersion);
  rows.Add(N_(L"Build"), snapshot.osBuild);
  // The format makes this take the template overload, not the plain yes or no. It translates the
  // text itself, because that overload leaves the value marked as not ours and the page would not
  // do it.
  rows.Add(N_(L"Fast Startup"), snapshot.fastStartupEnabled, [](bool on) {
    return on ? TranslateText(
                    L"On. Shut down resumes the previous session, so Time since boot keeps counting; Restart starts a "
                    L"new one.")
              : TranslateText(L"Off");
  });
  rows.AddUnlessZero(N_(L"Time since boot"), snapshot.uptimeNs, FormatUptime);
  // Processes and user sessions are formatted first and added as text, so they do not go through
  // the test for zero that the thread count does.
  rows.Add(N_(L"Processes"), FormatCount(snapshot.processes.size()));
  rows.AddUnlessZero(N_(L"Threads"), threads);
  rows.Add(N_(L"User sessions"), FormatCount(snapshot.sessions.size()));
  // Tested beforehand, because the text for an empty list would still hold its zeros and brackets
  // and would not be passed over as empty.
  if (!snapshot.services->empty()) rows.Add(N_(L"Services"), ServiceCountsText(*snapshot.services));
  rows.AddUnlessZero(N_(L"Startup items"), snapshot.startupItems->size());
  rows.AddUnlessZero(N_(L"App history entries"), snapshot.appHistory->size());
  return rows;
}

// The state is added without a condition, so each provider keeps its group even when its counters
// are all zero and it has no diagnostic.
Rows ProviderGroups(const SystemSnapshot& snapshot) {
  Rows groups;
  for (const core::ProviderStatusRow& provider : snapshot.providerStatus) {
    Rows rows;
    rows.AddWord(N_(L"State"), WordFor(provider.state, kProviderStates));
    rows.AddUnlessZero(N_(L"Last good generation"), provider.lastGoodGeneration);
    rows.AddUnlessZero(N_(L"Data age"), provider.dataAgeNs, FormatShortDuration);
    rows.AddUnlessZero(N_(L"Sample duration"), provider.sampleDurationNs, FormatShortDuration);
    rows.AddUnlessZero(N_(L"Consecutive failures"), provider.consecutiveFailures);
    rows.AddUnlessZero(N_(L"Dropped events"), provider.droppedEvents);
    rows.AddUnlessZero(N_(L"Native error"), provider.nativeError, FormatInt);
    rows.Add(N_(L"Diagnostic"), Utf8ToWide(provider.diagnostic));
    groups.AddGroup(ProviderDisplayName(Utf8ToWide(provider.providerId)), std::move(rows));
  }
  return groups;
}

Rows CapabilityRows(const SystemSnapshot& snapshot) {
  Rows rows;
  for (const auto& [id, entry] : snapshot.capabilities) {
    Rows reason;
    reason.Add(N_(L"Reason"), Utf8ToWide(entry.mechanism));
    // Not done through AddGroup, which has no place for a value and drops a group without rows. A
    // capability has to show its availability even when no reason is given.
    rows.nodes.push_back({.name = ProviderDisplayName(Utf8ToWide(id)),
                          .value = WordFor(entry.availability, kAvailabilities),
                          .children = std::move(reason.nodes),
                          .nameIsOurs = false,
                          .valueIsOurs = true});
  }
  return rows;
}

Rows SnapshotRows(const SystemSnapshot& snapshot) {
  Rows rows;
  rows.Add(N_(L"Generation"), FormatCount(snapshot.sequence));
  rows.Add(N_(L"Schema version"), FormatInt(snapshot.version));
  // A time of zero would otherwise be shown as a date at the start of 1970.
  rows.AddUnlessZero(N_(L"Sampled at"), snapshot.wallTimeNs, FormatLocalDateTime);
  rows.AddUnlessZero(N_(L"Requested interval"), snapshot.intervalNs, FormatShortDuration);
  rows.AddUnlessZero(N_(L"Actual interval"), snapshot.elapsedNs, FormatShortDuration);
  rows.Add(N_(L"Performance devices"), FormatCount(snapshot.devices.size()));
  // Without telemetry there is no row at all; telemetry that holds no samples still gets one, with
  // a count of zero.
  if (snapshot.telemetry) rows.Add(N_(L"Hardware sensors"), FormatCount(snapshot.telemetry->samples.size()));
  return rows;
}

// The id is the key by which a section can be found, as with kProvidersSection, and the title is
// what is shown. The row function is a plain pointer, so a lambda in the table cannot capture
// anything and has to spell out its device kind, fallback name and row function.
struct Section {
  std::wstring_view category;
  const wchar_t* id;
  const wchar_t* title;
  Rows (*rows)(const SystemSnapshot&);
};

// The order here is the order in the tree. Sections of one category must stand together, because
// BuildSystemInfoTree compares only with the last category it opened: a Hardware section placed
// after Network would open a second Hardware.
constexpr Section kSections[] = {
    {N_(L"Hardware"), L"hardware-overview", N_(L"Hardware Overview"), OverviewRows},
    {N_(L"Hardware"), L"processor", N_(L"Processor"), ProcessorRows},
    {N_(L"Hardware"), L"memory", N_(L"Memory"), MemoryRows},
    {N_(L"Hardware"), L"graphics", N_(L"Graphics"),
     [](const SystemSnapshot& snapshot) { return DeviceGroups(snapshot, DeviceKind::kGpu, L"Graphics", GpuRows); }},
    {N_(L"Hardware"), L"storage", N_(L"Storage"),
     [](const SystemSnapshot& snapshot) { return DeviceGroups(snapshot, DeviceKind::kStorage, L"Disk", DiskRows); }},
    {N_(L"Hardware"), L"power", N_(L"Power"), PowerRows},
    {N_(L"Network"), L"network", N_(L"Network"),
     [](const SystemSnapshot& snapshot) {
       return DeviceGroups(snapshot, DeviceKind::kNetwork, L"Interface", AdapterRows);
     }},
    {N_(L"Software"), L"operating-system", N_(L"Operating System"), OperatingSystemRows},
    {N_(L"Diagnostics"), kProvidersSection, N_(L"Native Providers"), ProviderGroups},
    {N_(L"Diagnostics"), L"capabilities", N_(L"Capabilities"), CapabilityRows},
    {N_(L"Diagnostics"), L"snapshot", N_(L"Snapshot"), SnapshotRows},
};

}  // namespace

std::vector<SystemInfoCategory> BuildSystemInfoTree(const SystemSnapshot& snapshot) {
  std::vector<SystemInfoCategory> tree;
  for (const Section& section : kSections) {
    Rows rows = section.rows(snapshot);
    // Passed over before its category is opened, so no category is ever empty. A snapshot without
    // network adapters has neither the Network section nor the Network category.
    if (rows.nodes.empty()) continue;
    if (tree.empty() || tree.back().name != section.category) tree.push_back({std::wstring(section.category)});
    tree.back().sections.push_back({section.id, section.title, std::move(rows.nodes)});
  }
  return tree;
}

// Chooses the unit by size: microseconds below 1,000,000 ns, milliseconds below 1,000,000,000 ns,
// and seconds from there on. So 250,000 is given as 250 µs, 1,500,000 as 1.5 ms and 2,500,000,000
// as 2.5 s.
std::wstring FormatShortDuration(std::uint64_t nanoseconds) {
  const auto value = static_cast<double>(nanoseconds);
  if (value < 1e6) return FormatFixed(value / 1e3, 0, L" µs");
  return value < 1e9 ? FormatFixed(value / 1e6, 1, L" ms") : FormatFixed(value / 1e9, 1, L" s");
}

}  // namespace zorv::host
