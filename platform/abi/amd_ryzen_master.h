// The objects of the AMD Ryzen Master Monitoring SDK's Platform.dll. Their tables are spelled out, because another
// compiler's idea of a virtual destructor would shift the slots.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorv::platform::ryzen_master {

// The number in each gap's name is the byte offset where the gap starts, so the gap before
// fPPTLimit begins at 88 and its 16 bytes end at 104. A field that is newly read must be cut out
// of its gap without moving the rest.
struct CPUParameters {
  std::byte unread0[48];
  double dPeakCoreVoltage;
  std::byte unread56[8];
  double dSocVoltage;
  double dTemperature;
  double dAvgCoreVoltage;
  std::byte unread88[16];
  float fPPTLimit;
  float fPPTValue;
  std::byte unread112[28];
  float fFCLKP0Freq;
  std::byte unread144[20];
  float fVDDCR_VDD_Power;
  float fVDDCR_SOC_Power;
  std::byte unread172[20];
};
static_assert(sizeof(CPUParameters) == 192 && offsetof(CPUParameters, dSocVoltage) == 64 &&
              offsetof(CPUParameters, fPPTLimit) == 104 && offsetof(CPUParameters, fFCLKP0Freq) == 140 &&
              offsetof(CPUParameters, fVDDCR_SOC_Power) == 168);

enum class Result : std::int32_t { kOk = 0, kUnsupported = 4 };

struct ICpuDevice {
  struct Methods {
    // Seventeen pointers fill slots 0 to 16, which puts GetCPUParameters in slot 17.
    void* unused[17];
    // The object is passed by hand as the first argument, since these are plain function pointers
    // and not virtual methods.
    Result (*GetCPUParameters)(ICpuDevice* self, CPUParameters* parameters);
  };
  const Methods* methods;
};

struct IDeviceManager {
  struct Methods {
    // Fills slots 0 to 2, so GetDevice is slot 3.
    void* unused[3];
    ICpuDevice* (*GetDevice)(IDeviceManager* self, std::uint32_t type, std::uint32_t index);
  };
  const Methods* methods;
};

struct IPlatform {
  struct Methods {
    bool (*Init)(IPlatform* self, const char* text, bool flag);
    bool (*UnInit)(IPlatform* self);
    IDeviceManager* (*GetIDeviceManager)(IPlatform* self);
  };
  const Methods* methods;
};

using GetPlatform = IPlatform*();

}  // namespace zorv::platform::ryzen_master
