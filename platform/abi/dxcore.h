// The part of DXCore's binary interface that we call. Methods that we do not call keep their slots.
#pragma once

#include <windows.h>

#include <unknwn.h>

#include <cstddef>
#include <cstdint>

namespace zorv::platform::dxcore {

// Each of these must go with the matching interface type below: the object comes back through a
// void pointer, so the compiler cannot notice a mismatch.
inline constexpr GUID kFactoryIid = {0x78ee5945, 0xc36e, 0x4b13, {0xa6, 0x69, 0x00, 0x5d, 0xd1, 0x1c, 0x0f, 0x06}};
inline constexpr GUID kListIid = {0x526c7776, 0x40e9, 0x459b, {0xb7, 0x11, 0xf3, 0x2a, 0xd7, 0x6d, 0xfc, 0x28}};
inline constexpr GUID kAdapterIid = {0xf0db4c7f, 0xfe5a, 0x42a2, {0xbd, 0x62, 0xf2, 0xa6, 0xcf, 0x6f, 0xc8, 0x3e}};
inline constexpr GUID kAdapter1Iid = {0xa0783366, 0xcfa3, 0x43be, {0x9d, 0x79, 0x55, 0xb2, 0xda, 0x97, 0xc6, 0x3c}};

// Attributes, by which adapters are listed.
inline constexpr GUID kGpu = {0xb69eb219, 0x3ded, 0x4464, {0x97, 0x9f, 0xa0, 0x0b, 0xd4, 0x68, 0x70, 0x06}};
inline constexpr GUID kNpu = {0xd46140c4, 0xadd7, 0x451b, {0x9e, 0x56, 0x06, 0xfe, 0x8c, 0x3b, 0x58, 0xed}};
inline constexpr GUID kD3d12Graphics = {0x0c9ece4d, 0x2f6e, 0x4f01, {0x8c, 0x96, 0xe8, 0x9e, 0x33, 0x1b, 0x47, 0xb1}};
inline constexpr GUID kD3d11Graphics = {0x8c47866b, 0x7583, 0x450d, {0xf0, 0xf0, 0x6b, 0xad, 0xa8, 0x95, 0xaf, 0x4b}};

// The property decides the type behind GetProperty's value. For those of variable length, such as
// the driver description, GetPropertySize tells how large the buffer must be.
enum class Property : std::uint32_t {
  kInstanceLuid = 0,
  kDriverDescription = 2,
  kHardwareId = 3,
  kDedicatedAdapterMemory = 7,
  kSharedSystemMemory = 9,
  kIsHardware = 11,
  kIsIntegrated = 12,
  kIsDetachable = 13,
  kHardwareIdParts = 14,
  kPhysicalAdapterCount = 15,
  kAdapterEngineCount = 16,
};

// The state decides which records QueryState takes and fills: kMemoryUsageBytes, for instance,
// takes a MemoryQuery and fills a MemoryUsage.
enum class State : std::uint32_t {
  kMemoryUsageBytes = 2,
  kTemperatureCelsius = 6,
  kEngineFrequencyHertz = 9,
  kMemoryFrequencyHertz = 10,
};

enum class MemoryType : std::uint32_t { kLocal = 0, kNonLocal = 1 };

struct HardwareId {
  std::uint32_t vendor, device, packedSubsystem, revision;
};
// Unlike HardwareId, which packs the subsystem into one 32-bit field, this keeps the subsystem and
// its vendor apart, and so is 20 bytes long instead of 16.
struct HardwareIdParts {
  std::uint32_t vendor, device, subsystem, subsystemVendor, revision;
};
struct MemoryQuery {
  std::uint32_t physicalAdapter;
  MemoryType type;
};
struct MemoryUsage {
  std::uint64_t committed, resident;
};
struct EngineQuery {
  std::uint32_t physicalAdapter, engine;
};
struct Frequency {
  std::uint64_t current, maximum, maximumOverclocked;
};

// These records cross the interface as untyped pointers with a byte count, so their sizes and
// offsets must match the library's exactly.
static_assert(sizeof(HardwareId) == 16 && offsetof(HardwareId, packedSubsystem) == 8);
static_assert(sizeof(HardwareIdParts) == 20 && offsetof(HardwareIdParts, subsystemVendor) == 12);
static_assert(sizeof(MemoryQuery) == 8 && sizeof(EngineQuery) == 8);
static_assert(sizeof(MemoryUsage) == 16 && offsetof(MemoryUsage, resident) == 8);
static_assert(sizeof(Frequency) == 24 && offsetof(Frequency, maximum) == 8);

// IUnknown takes slots 0 to 2, so the first method declared here is slot 3. The order of
// declaration alone decides which function a call reaches.
struct IAdapterFactory : IUnknown {
  virtual HRESULT CreateAdapterList(std::uint32_t count, const GUID* attributes, REFIID iid, void** list) = 0;
};

struct IAdapterList : IUnknown {
  virtual HRESULT GetAdapter(std::uint32_t index, REFIID iid, void** adapter) = 0;
  virtual std::uint32_t GetAdapterCount() = 0;
};

// The two placeholders put IsPropertySupported in slot 5, and QueryState comes out at slot 9.
struct IAdapter : IUnknown {
  virtual void Slot3() = 0;
  virtual void Slot4() = 0;
  virtual bool IsPropertySupported(Property property) = 0;
  virtual HRESULT GetProperty(Property property, std::size_t size, void* value) = 0;
  virtual HRESULT GetPropertySize(Property property, std::size_t* size) = 0;
  virtual bool IsQueryStateSupported(State state) = 0;
  // The input and its size come before the output and its size; both pointers are untyped, so
  // swapped arguments would still compile.
  virtual HRESULT QueryState(State state, std::size_t input_size, const void* input, std::size_t size, void* value) = 0;
  // These last three are needed although nothing in this interface follows them: IAdapter1 appends
  // its method after them.
  virtual void Slot10() = 0;
  virtual void Slot11() = 0;
  virtual void Slot12() = 0;
};

// Its method lands in slot 13, right after Slot12. An object obtained as a plain IAdapter must be
// queried for kAdapter1Iid before this is called.
struct IAdapter1 : IAdapter {
  virtual HRESULT GetPropertyWithInput(Property property, std::size_t input_size, const void* input, std::size_t size,
                                       void* value) = 0;
};

// dxcore.dll's DXCoreCreateAdapterFactory.
using CreateAdapterFactory = HRESULT(REFIID iid, void** factory);

}  // namespace zorv::platform::dxcore
