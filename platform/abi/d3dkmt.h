// The records of gdi32's D3DKMT adapter queries. Each function takes one and returns an NTSTATUS.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorv::platform::d3dkmt {

struct OpenAdapterFromLuid {
  std::uint32_t luidLow, luidHigh;
  std::uint32_t adapter;
};

struct CloseAdapter {
  std::uint32_t adapter;
};

enum class QueryType : std::uint32_t { kAdapterAddress = 6, kPhysicalAdapterCount = 30, kPhysicalAdapterPnpKey = 41 };

struct QueryAdapterInfo {
  std::uint32_t adapter;
  QueryType type;
  void* data;
  std::uint32_t size;
};

struct AdapterAddress {
  std::uint32_t bus, device, function;
};

inline constexpr std::uint32_t kHardwarePnpKey = 1;

struct PhysicalAdapterPnpKey {
  std::uint32_t physicalAdapter;
  std::uint32_t keyType;
  wchar_t* path;          // null to learn the length
  std::uint32_t* length;  // in characters, with the terminator
};

static_assert(sizeof(OpenAdapterFromLuid) == 12 && offsetof(OpenAdapterFromLuid, adapter) == 8);
static_assert(sizeof(CloseAdapter) == 4 && sizeof(AdapterAddress) == 12);
static_assert(sizeof(QueryAdapterInfo) == 24 && offsetof(QueryAdapterInfo, size) == 16);
static_assert(sizeof(PhysicalAdapterPnpKey) == 24 && offsetof(PhysicalAdapterPnpKey, length) == 16);

struct Functions {
  std::int32_t (*open)(OpenAdapterFromLuid*) = nullptr;
  std::int32_t (*query)(const QueryAdapterInfo*) = nullptr;
  std::int32_t (*close)(const CloseAdapter*) = nullptr;
};

}  // namespace zorv::platform::d3dkmt
