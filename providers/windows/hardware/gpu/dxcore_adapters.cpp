/*
 * Lists the hardware GPUs and NPUs through DXCore and fills one DxCoreAdapterInfo for each.
 * EnumerateDxCoreAdapters creates the factory, asks it for lists by attribute, and has each
 * hardware entry it can open described from its properties first and its runtime states after
 * that. A property that can't be read leaves an empty, zero or false field or a stock name. A
 * runtime state also tells whether it is supported, so that later code can tell a driver that
 * lacks a state from one that failed to give it.
 */
#include "providers/windows/hardware/gpu/dxcore_adapters.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/abi/dxcore.h"
#include "platform/late_bound.h"
#include "platform/owned.h"
#include "providers/windows/hardware/gpu/adapter_identity.h"
#include "providers/windows/hardware/gpu/adapter_location.h"

namespace zorv::providers {
namespace {

namespace dxcore = platform::dxcore;
using dxcore::Property;
using dxcore::State;
using platform::ComPtr;

// Bounds the engine loop in HighestEngineClocks: a larger count from one physical adapter is not
// believed, and the clocks then go without a value.
constexpr std::uint32_t kMostEngines = 4096;
// In bytes. ReadDescription checks the reported size against it before it allocates.
constexpr std::size_t kLongestDescription = 32768;

// Makes a ComPtr fit COM's void** out parameters. ReleaseAndGetAddressOf drops what the pointer
// held, so a reused pointer does not leak its old interface.
template <typename Interface>
void** Receive(ComPtr<Interface>& pointer) {
  return reinterpret_cast<void**>(pointer.ReleaseAndGetAddressOf());
}

// Value must have just the size and layout that DXCore defines for the property, as sizeof(value)
// is all that describes the buffer. An unsupported property and a failed read both come back
// empty.
template <typename Value>
std::optional<Value> ReadProperty(dxcore::IAdapter& adapter, Property property) {
  Value value{};
  if (!adapter.IsPropertySupported(property) || FAILED(adapter.GetProperty(property, sizeof(value), &value))) return {};
  return value;
}

// DXCore's boolean properties are one byte wide, hence uint8_t. A flag that can't be read counts
// as false, so an adapter that doesn't report kIsHardware stays out of the list.
bool ReadFlag(dxcore::IAdapter& adapter, Property property) {
  return ReadProperty<std::uint8_t>(adapter, property).value_or(0) != 0;
}

// The input goes to DXCore as raw bytes with their size, so the caller has to pass the exact type
// the state expects: a bare uint32_t index for temperature and memory clocks, a MemoryQuery or an
// EngineQuery for the others.
template <typename Value, typename Input>
std::optional<Value> QueryState(dxcore::IAdapter& adapter, State state, const Input& input) {
  Value value{};
  if (FAILED(adapter.QueryState(state, sizeof(input), &input, sizeof(value), &value))) return {};
  return value;
}

std::string ReadDescription(dxcore::IAdapter& adapter) {
  std::size_t size = 0;
  if (!adapter.IsPropertySupported(Property::kDriverDescription) ||
      FAILED(adapter.GetPropertySize(Property::kDriverDescription, &size)) || size > kLongestDescription) {
    return {};
  }
  std::string text(size, '\0');
  if (FAILED(adapter.GetProperty(Property::kDriverDescription, size, text.data()))) return {};
  // Cuts at the first NUL, so that the terminator in the buffer does not end up in the name.
  // Without a NUL, find returns npos and substr keeps the whole text.
  return text.substr(0, text.find('\0'));
}

// Falls back on the packed form when the separate parts can't be read; there one 32-bit number
// holds both subsystem fields, 16 bits each. If neither property can be read, every id is 0.
dxcore::HardwareIdParts ReadHardwareIds(dxcore::IAdapter& adapter) {
  if (const auto parts = ReadProperty<dxcore::HardwareIdParts>(adapter, Property::kHardwareIdParts)) return *parts;
  const auto id = ReadProperty<dxcore::HardwareId>(adapter, Property::kHardwareId).value_or(dxcore::HardwareId{});
  return {id.vendor, id.device, LOWORD(id.packedSubsystem), HIWORD(id.packedSubsystem), id.revision};
}

// Each reader of a state combines all the physical adapters, or gives nothing: a part must not pass for the whole.

std::optional<std::uint64_t> SumResidentBytes(dxcore::IAdapter& adapter, std::uint32_t count, dxcore::MemoryType type) {
  // With no physical adapters to ask, a sum of 0 would look like a real reading.
  if (count == 0) return {};
  std::uint64_t sum = 0;
  for (std::uint32_t index = 0; index < count; ++index) {
    const auto usage =
        QueryState<dxcore::MemoryUsage>(adapter, State::kMemoryUsageBytes, dxcore::MemoryQuery{index, type});
    // Compares against the room that is left, as sum + resident could wrap around before a check
    // saw it.
    if (!usage || usage->resident > std::numeric_limits<std::uint64_t>::max() - sum) return {};
    sum += usage->resident;
  }
  return sum;
}

std::optional<double> HighestTemperature(dxcore::IAdapter& adapter, std::uint32_t count) {
  // An empty optional orders below any number, so the first reading replaces it; with a count of 0
  // it is returned still empty.
  std::optional<float> highest;
  for (std::uint32_t index = 0; index < count; ++index) {
    const auto celsius = QueryState<float>(adapter, State::kTemperatureCelsius, index);
    if (!celsius || !std::isfinite(*celsius)) return {};
    highest = std::max(highest, celsius);
  }
  return highest;
}

// Raises the current and the maximum clock apart, so they may come from different engines: {1200,
// 1800} followed by {900, 2100} leaves 1200 and 2100. False means that the frequency was missing,
// and both callers then drop what they had gathered.
bool RaiseClocks(AdapterClocks& clocks, const std::optional<dxcore::Frequency>& frequency) {
  if (!frequency) return false;
  clocks.currentHz.value = std::max(clocks.currentHz.value.value_or(0), frequency->current);
  clocks.maximumHz.value = std::max(clocks.maximumHz.value.value_or(0), frequency->maximum);
  return true;
}

// Supported, but without a value. The readers below return it on a failure in place of their
// half-raised clocks.
constexpr AdapterClocks kUnreadClocks = {{.supported = true}, {.supported = true}};

AdapterClocks HighestEngineClocks(dxcore::IAdapter1& adapter, std::uint32_t count) {
  AdapterClocks clocks = kUnreadClocks;
  if (!adapter.IsPropertySupported(Property::kAdapterEngineCount)) return clocks;
  // Engines are counted for each physical adapter by itself: with 3 on the first and 2 on the
  // second, the inner loop makes 5 queries, from {0, 0} to {1, 1}.
  for (std::uint32_t index = 0; index < count; ++index) {
    std::uint32_t engines = 0;
    const HRESULT result =
        adapter.GetPropertyWithInput(Property::kAdapterEngineCount, sizeof(index), &index, sizeof(engines), &engines);
    if (FAILED(result) || engines > kMostEngines) return kUnreadClocks;
    for (std::uint32_t engine = 0; engine < engines; ++engine) {
      const dxcore::EngineQuery query{index, engine};
      if (!RaiseClocks(clocks, QueryState<dxcore::Frequency>(adapter, State::kEngineFrequencyHertz, query))) {
        return kUnreadClocks;
      }
    }
  }
  return clocks;
}

AdapterClocks HighestMemoryClocks(dxcore::IAdapter& adapter, std::uint32_t count) {
  AdapterClocks clocks = kUnreadClocks;
  for (std::uint32_t index = 0; index < count; ++index) {
    if (!RaiseClocks(clocks, QueryState<dxcore::Frequency>(adapter, State::kMemoryFrequencyHertz, index))) {
      return kUnreadClocks;
    }
  }
  return clocks;
}

// A state that isn't supported is passed over and keeps its false in info; a supported one is
// marked so even when its reader returns nothing.
void ReadRuntimeStates(dxcore::IAdapter1& adapter, DxCoreAdapterInfo& info) {
  // With no believable count, the states are supported but none has a value.
  std::uint32_t count = ReadProperty<std::uint32_t>(adapter, Property::kPhysicalAdapterCount).value_or(0);
  if (count > kMostPhysicalAdapters) count = 0;

  if (adapter.IsQueryStateSupported(State::kMemoryUsageBytes)) {
    info.localResidentBytes = {true, SumResidentBytes(adapter, count, dxcore::MemoryType::kLocal)};
    info.nonLocalResidentBytes = {true, SumResidentBytes(adapter, count, dxcore::MemoryType::kNonLocal)};
  }
  if (adapter.IsQueryStateSupported(State::kTemperatureCelsius)) {
    info.temperatureC = {true, HighestTemperature(adapter, count)};
  }
  if (adapter.IsQueryStateSupported(State::kEngineFrequencyHertz))
    info.engineClocks = HighestEngineClocks(adapter, count);
  if (adapter.IsQueryStateSupported(State::kMemoryFrequencyHertz))
    info.memoryClocks = HighestMemoryClocks(adapter, count);
}

DxCoreAdapterInfo DescribeAdapter(dxcore::IAdapter& adapter, core::DeviceKind kind) {
  const dxcore::HardwareIdParts ids = ReadHardwareIds(adapter);
  DxCoreAdapterInfo info{
      .kind = kind,
      .name = ReadDescription(adapter),
      .luid = ReadProperty<std::uint64_t>(adapter, Property::kInstanceLuid).value_or(0),
      .vendorId = ids.vendor,
      .deviceId = ids.device,
      .subsystemVendorId = ids.subsystemVendor,
      .subsystemId = ids.subsystem,
      .revision = ids.revision,
      .integrated = ReadFlag(adapter, Property::kIsIntegrated),
      .detachable = ReadFlag(adapter, Property::kIsDetachable),
      .dedicatedMemoryBytes = ReadProperty<std::uint64_t>(adapter, Property::kDedicatedAdapterMemory),
      .sharedMemoryBytes = ReadProperty<std::uint64_t>(adapter, Property::kSharedSystemMemory),
  };
  if (info.name.empty()) info.name = kind == core::DeviceKind::kGpu ? "GPU" : "NPU";
  // The order matters: the location is looked up by LUID, and the driver text by the device
  // instance id that comes with the location.
  info.location = ReadAdapterPciLocation(info.luid);
  info.driver = ReadAdapterDriverText(info.location.deviceInstanceId);

  // The runtime states need the IAdapter1 interface. Where QueryInterface refuses it, the
  // properties still stand and every state stays unsupported.
  ComPtr<dxcore::IAdapter1> with_states;
  if (SUCCEEDED(adapter.QueryInterface(dxcore::kAdapter1Iid, Receive(with_states))) && with_states) {
    ReadRuntimeStates(*with_states.Get(), info);
  }
  return info;
}

// Reports no failure to the caller: if the list can't be made, nothing is added, and an adapter
// that can't be opened is skipped without losing the rest.
void AppendHardwareAdapters(dxcore::IAdapterFactory& factory, const GUID& attribute, core::DeviceKind kind,
                            std::vector<DxCoreAdapterInfo>& adapters) {
  ComPtr<dxcore::IAdapterList> list;
  if (FAILED(factory.CreateAdapterList(1, &attribute, dxcore::kListIid, Receive(list))) || !list) return;
  for (std::uint32_t index = 0, count = list->GetAdapterCount(); index < count; ++index) {
    ComPtr<dxcore::IAdapter> adapter;
    if (FAILED(list->GetAdapter(index, dxcore::kAdapterIid, Receive(adapter))) || !adapter) continue;
    if (ReadFlag(*adapter.Get(), Property::kIsHardware)) adapters.push_back(DescribeAdapter(*adapter.Get(), kind));
  }
}

}  // namespace

std::vector<DxCoreAdapterInfo> EnumerateDxCoreAdapters() {
  // Looked up once per process, on the first call. If that gives null, later calls return an empty
  // list too, without another search.
  static auto* const create_factory =
      platform::FindSystemExport<dxcore::CreateAdapterFactory>(L"dxcore.dll", "DXCoreCreateAdapterFactory");
  ComPtr<dxcore::IAdapterFactory> factory;
  if (!create_factory || FAILED(create_factory(dxcore::kFactoryIid, Receive(factory))) || !factory) return {};

  std::vector<DxCoreAdapterInfo> adapters;
  // Older runtimes and drivers know no hardware types, only what an adapter can draw with.
  for (const GUID& attribute : {dxcore::kGpu, dxcore::kD3d12Graphics, dxcore::kD3d11Graphics}) {
    // Stops at the first attribute that yields a GPU, since running them all would list an adapter
    // once for each attribute it matches. The NPU query comes afterwards, so that an NPU can't end
    // this search early.
    if (adapters.empty()) AppendHardwareAdapters(*factory.Get(), attribute, core::DeviceKind::kGpu, adapters);
  }
  AppendHardwareAdapters(*factory.Get(), dxcore::kNpu, core::DeviceKind::kNpu, adapters);
  // DescribeAdapter leaves the key empty, so this comes after both kinds have been appended.
  AssignGpuIdentityKeys(adapters);
  return adapters;
}

core::CapabilityEntry DescribeGpuTelemetryCapability(std::span<const DxCoreAdapterInfo> adapters) {
  // An NPU alone still counts as limited, as does an empty list.
  if (std::ranges::count(adapters, core::DeviceKind::kGpu, &DxCoreAdapterInfo::kind) == 0) {
    return {core::Availability::kLimited,
            "DXCore hardware-type and graphics queries yielded no hardware GPU; the runtime or driver may not support "
            "enumeration"};
  }
  return {core::Availability::kAvailable,
          "DXCore adapter enumeration with GPU Engine counters and runtime-gated resident-memory, temperature, "
          "engine-clock, and memory-clock states when the driver exposes them; matched NVIDIA hardware prefers "
          "official NVML clock/temperature data and uses NVML for power, and matched AMD hardware does the same "
          "through ADLX where the Radeon driver installs it"};
}

}  // namespace zorv::providers
