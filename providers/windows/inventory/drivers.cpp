#include "providers/windows/inventory/drivers.h"

#include <windows.h>

#include <mutex>
#include <unordered_map>
#include <utility>

#include "core/model/byte_reader.h"
#include "core/model/printf.h"
#include "platform/environment.h"
#include "platform/utf.h"
#include "providers/windows/inventory/driver_rows.h"
#include "providers/windows/inventory/service_manager.h"

namespace zorv::providers {
namespace {

static_assert(kDriverTypes == SERVICE_DRIVER);

constexpr DWORD kLargestVersionResource = 4 << 20;
constexpr std::size_t kVersionCacheCapacity = 16'384;

// Windows counts a text value in characters and any other in bytes, so `unit` says which this is.
core::ByteSpan QueryVersionValue(core::ByteSpan resource, const std::string& path, std::size_t unit = 1) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(resource.data(), platform::Utf8ToWide(path).c_str(), &value, &length) || !value) return {};
  const std::size_t offset = static_cast<const std::byte*>(value) - resource.data();
  return core::SliceAt(resource, offset, length * unit).value_or(core::ByteSpan{});
}

std::string QueryVersionString(core::ByteSpan resource, const std::string& path) {
  const core::ByteSpan value = QueryVersionValue(resource, path, sizeof(wchar_t));
  const std::wstring_view text(reinterpret_cast<const wchar_t*>(value.data()), value.size() / sizeof(wchar_t));
  return platform::ToUtf8(text.substr(0, text.find(L'\0')));
}

std::string FormatFixedFileVersion(core::ByteSpan resource) {
  const auto fixed = core::ReadAt<VS_FIXEDFILEINFO>(QueryVersionValue(resource, "\\"), 0);
  if (!fixed || fixed->dwSignature != static_cast<DWORD>(VS_FFI_SIGNATURE)) return {};
  return core::Printf("%u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                      HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
}

DriverVersionInfo ReadDriverVersionInfo(const std::wstring& path) {
  DWORD unused = 0;
  const DWORD size = path.empty() ? 0 : GetFileVersionInfoSizeExW(FILE_VER_GET_NEUTRAL, path.c_str(), &unused);
  if (size == 0 || size > kLargestVersionResource) return {};
  std::vector<std::byte> resource(size);
  if (!GetFileVersionInfoExW(FILE_VER_GET_NEUTRAL, path.c_str(), 0, size, resource.data())) return {};

  DriverVersionInfo info;
  if (const auto translation = core::ReadAt<DWORD>(QueryVersionValue(resource, "\\VarFileInfo\\Translation"), 0)) {
    const std::string block = core::Printf("\\StringFileInfo\\%04x%04x\\", LOWORD(*translation), HIWORD(*translation));
    info.version = WithoutBuildNote(QueryVersionString(resource, block + "FileVersion"));
    info.company = QueryVersionString(resource, block + "CompanyName");
  }
  if (info.version.empty()) info.version = FormatFixedFileVersion(resource);
  return info;
}

DriverVersionInfo ReadDriverVersionInfoCached(const std::wstring& path) {
  // Never destroyed: a worker that outlasts shutdown may still be reading.
  [[clang::no_destroy]] static std::mutex mutex;
  [[clang::no_destroy]] static std::unordered_map<std::wstring, DriverVersionInfo> cache;
  {
    const std::scoped_lock lock(mutex);
    if (const auto found = cache.find(path); found != cache.end()) return found->second;
  }
  DriverVersionInfo info = ReadDriverVersionInfo(path);
  const std::scoped_lock lock(mutex);
  if (cache.size() < kVersionCacheCapacity) cache.try_emplace(path, info);
  return info;
}

std::optional<DriverConfig> QueryDriverConfig(const ServiceManager& manager, const std::string& name) {
  std::optional<ServiceConfig> config = ReadServiceConfig(manager.OpenForQuery(name));
  if (!config) return std::nullopt;
  return DriverConfig{config->startType, std::move(config->binaryPath)};
}

}  // namespace

DriverInventoryResult ReadDriverInventory(const std::stop_token& stop) {
  if (stop.stop_requested()) return {.message = kDriversCancelledText};
  const ServiceManager manager;
  if (!manager) return {.message = "The service control manager could not be opened, so drivers cannot be enumerated"};
  return ListDrivers({.windowsFolder = platform::WindowsFolder(),
                      .listPage = manager.Pages(kDriverTypes),
                      .queryConfig = [&](const std::string& name) { return QueryDriverConfig(manager, name); },
                      .readVersion = ReadDriverVersionInfoCached},
                     stop);
}

}  // namespace zorv::providers
