// One disk's lamp: what the user chose for it, and what its samples have shown. Includes no Windows header.
#pragma once

#include <cstdint>
#include <optional>

#include "host/diskspace/lights/disk_light_sampler.h"
#include "host/render/translation.h"

namespace zorv::host {

struct DiskLightColor {
  const char* key;
  const wchar_t* name;
  std::uint32_t highlight, glow, rim;  // 0xRRGGBB
};

// The first is the default.
inline constexpr DiskLightColor kDiskLightColors[] = {
    {"red", N_(L"Red"), 0xFFEBE0, 0xFF2E1A, 0x730000},       {"green", N_(L"Green"), 0xE0FFE0, 0x1FF240, 0x005714},
    {"yellow", N_(L"Yellow"), 0xFFFFD1, 0xFFE014, 0x7A5700}, {"amber", N_(L"Amber"), 0xFFF0C7, 0xFF850D, 0x7A2B00},
    {"blue", N_(L"Blue"), 0xBDE6FF, 0x0057FF, 0x0005B8},
};

inline constexpr int kDiskLightDurationsMs[] = {10, 25, 35, 50, 100};
inline constexpr int kDefaultDiskLightDurationMs = 35;

struct DiskLight {
  PhysicalDiskInfo disk;
  bool monitored = false;
  int color = 0;  // in kDiskLightColors
  std::optional<DiskActivitySample> previous;
  double readRate = 0, writeRate = 0;  // smoothed bytes per second
  std::optional<std::uint64_t> litUntil;

  bool IsLit() const { return litUntil.has_value(); }

  // Each says whether the lamp went on or off.
  bool ApplySample(const DiskActivitySample& sample, std::uint64_t now_ms, int duration_ms);
  bool Expire(std::uint64_t now_ms);
};

}  // namespace zorv::host
