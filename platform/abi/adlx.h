// The part of AMD's ADLX that we call. Its objects are not COM's, and we use few of their many methods, so each
// method is declared by its slot in the object's table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorv::platform::adlx {

using Result = std::int32_t;
inline constexpr Result kFail = 3;
// "Already enabled" and "already initialised" are successes too.
constexpr bool Succeeded(Result result) { return result >= 0 && result <= 2; }

inline constexpr std::uint64_t kVersion1 = 1ULL << 48;
inline constexpr std::int32_t kIntegratedGpuType = 1;

struct Object {
  void* const* table;
};
struct System : Object {};  // never released
struct Counted : Object {};
struct GpuList : Counted {};
struct Gpu : Counted {};
struct Monitoring : Counted {};
struct MetricsSupport : Counted {};
struct Metrics : Counted {};

template <typename Self, typename Return, typename... Arguments>
struct Method {
  std::size_t slot;

  Return operator()(Self* self, Arguments... arguments) const {
    return reinterpret_cast<Return (*)(Self*, Arguments...)>(self->table[slot])(self, arguments...);
  }
};

inline constexpr Method<Counted, std::int32_t> kRelease{1};

inline constexpr Method<System, Result, GpuList**> kGetGpus{1};
inline constexpr Method<System, Result, Monitoring**> kGetPerformanceMonitoringServices{9};

inline constexpr Method<GpuList, std::uint32_t> kSize{3}, kBegin{5}, kEnd{6};
inline constexpr Method<GpuList, Result, std::uint32_t, Gpu**> kAt{11};

// The library owns the text, for as long as the GPU object lives.
using GpuText = Method<Gpu, Result, const char**>;
inline constexpr GpuText kName{7}, kPnpString{9};
inline constexpr Method<Gpu, Result, std::int32_t*> kType{5}, kUniqueId{18};

inline constexpr Method<Monitoring, Result, Gpu*, Metrics**> kGetCurrentGpuMetrics{18};
inline constexpr Method<Monitoring, Result, Gpu*, MetricsSupport**> kGetSupportedGpuMetrics{21};

template <typename Value>
struct Metric {
  Method<MetricsSupport, Result, bool*> isSupported;
  Method<Metrics, Result, Value*> read;
};
inline constexpr Metric<std::int32_t> kClockMhz{{4}, {5}}, kVramClockMhz{{5}, {6}};
inline constexpr Metric<double> kTemperatureC{{6}, {7}}, kHotspotTemperatureC{{7}, {8}};
inline constexpr Metric<double> kPowerW{{8}, {9}}, kTotalBoardPowerW{{9}, {10}};

// The exports of amdadlx64.dll.
using Initialize = Result(std::uint64_t version, System** system);
using Terminate = Result();
using QueryVersion = Result(const char** version);

}  // namespace zorv::platform::adlx
