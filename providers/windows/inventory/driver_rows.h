// From the Service Control Manager's answers to the rows of the driver inventory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "providers/windows/inventory/drivers.h"
#include "providers/windows/inventory/service_enumeration.h"

namespace zorv::providers {

inline constexpr std::uint32_t kKernelDriverType = 1, kFileSystemDriverType = 2, kRecognizerDriverType = 8;
inline constexpr std::uint32_t kDriverTypes = kKernelDriverType | kFileSystemDriverType | kRecognizerDriverType;
inline constexpr char kDriversCancelledText[] = "Driver enumeration cancelled";

struct DriverConfig {
  std::uint32_t startType = 0;  // the Service Control Manager's number
  std::wstring path;
};

struct DriverVersionInfo {
  std::string version, company;
};

struct DriverSource {
  std::wstring windowsFolder;
  ServicePageSource listPage;
  std::function<std::optional<DriverConfig>(const std::string& name)> queryConfig;
  std::function<DriverVersionInfo(const std::wstring& image_path)> readVersion;
};

DriverInventoryResult ListDrivers(const DriverSource& source, const std::stop_token& stop);

// A driver's configured path is in the kernel's notation, or relative to the Windows folder, or left out altogether.
std::wstring ResolveDriverImagePath(std::wstring_view configured, std::wstring_view windows_folder,
                                    std::wstring_view name);

// "10.0.19041.1 (WinBuild.160101.0800)" gives "10.0.19041.1".
std::string WithoutBuildNote(std::string version);

}  // namespace zorv::providers
