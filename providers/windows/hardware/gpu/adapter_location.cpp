/*
 * Reads where an adapter sits from the graphics kernel interface in gdi32, and its driver's
 * version and date from the configuration manager. ReadAdapterPciLocation opens the adapter by
 * LUID for the length of one call, takes the PCI address, and collects the registry paths of its
 * physical adapters. The device instance id found on the way is what ReadAdapterDriverText needs
 * to find the device node. Each part fails by itself and leaves its text empty.
 */
#include "providers/windows/hardware/gpu/adapter_location.h"

#include <windows.h>

#include <cfgmgr32.h>
#include <devpropdef.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "core/model/printf.h"
#include "platform/late_bound.h"
#include "platform/utf.h"
#include "providers/windows/hardware/gpu/adapter_identity.h"

namespace zorv::providers {
namespace {

namespace d3dkmt = platform::d3dkmt;

// Caps the buffers whose size the system reports, in characters, so that a wild length cannot
// cause a huge allocation.
constexpr std::uint32_t kLongestText = 32768;

class KernelAdapter {
 public:
  KernelAdapter(const d3dkmt::Functions& functions, std::uint64_t luid) : functions_(functions) {
    // With a zero LUID or any function missing, the handle stays 0. The object then tests false
    // and its destructor closes nothing, so the later calls need no null checks of their own.
    if (luid == 0 || !functions.open || !functions.query || !functions.close) return;
    // The low half comes first: LUID 0x000000010000abcd is passed as 0xabcd, 1.
    d3dkmt::OpenAdapterFromLuid request{static_cast<std::uint32_t>(luid), static_cast<std::uint32_t>(luid >> 32)};
    // These functions return an NTSTATUS, where a negative number is a failure.
    if (functions.open(&request) >= 0) handle_ = request.adapter;
  }
  // A copy would close the same handle a second time.
  KernelAdapter(const KernelAdapter&) = delete;
  KernelAdapter& operator=(const KernelAdapter&) = delete;
  ~KernelAdapter() {
    const d3dkmt::CloseAdapter request{handle_};
    if (handle_ != 0) functions_.close(&request);
  }

  explicit operator bool() const { return handle_ != 0; }

  template <typename Data>
  bool Query(d3dkmt::QueryType type, Data& data) const {
    const d3dkmt::QueryAdapterInfo request{handle_, type, &data, sizeof(data)};
    return functions_.query(&request) >= 0;
  }

 private:
  // Held by reference, so the function table must outlive this object.
  const d3dkmt::Functions& functions_;
  std::uint32_t handle_ = 0;
};

std::string Utf8UpToNul(std::wstring_view text) { return platform::ToUtf8(text.substr(0, text.find(L'\0'))); }

std::string ReadHardwareKeyPath(const KernelAdapter& adapter, std::uint32_t physical_adapter) {
  std::uint32_t length = 0;
  // The key points at `length`, so the first query fills it in, and the second, with `path` set,
  // gives it back as the size of the buffer.
  d3dkmt::PhysicalAdapterPnpKey key{physical_adapter, d3dkmt::kHardwarePnpKey, nullptr, &length};
  // Asking for the length alone may well count as a failure; only the length tells.
  adapter.Query(d3dkmt::QueryType::kPhysicalAdapterPnpKey, key);
  if (length == 0 || length > kLongestText) return {};
  std::wstring path(length, L'\0');
  key.path = path.data();
  return adapter.Query(d3dkmt::QueryType::kPhysicalAdapterPnpKey, key) ? Utf8UpToNul(path) : std::string();
}

void ReadPnpIdentity(const KernelAdapter& adapter, AdapterPciLocation& location) {
  std::uint32_t count = 0;
  // An unreadable count is taken as one adapter. The clamp below also turns 0 into 1 and 200 into
  // 64.
  if (!adapter.Query(d3dkmt::QueryType::kPhysicalAdapterCount, count)) count = 1;
  // The set drops repeats and sorts, so the joined text does not depend on the order of the
  // physical adapters: "pci\b", "", "pci\a" give "pci\a;pci\b".
  std::set<std::string> paths;
  for (std::uint32_t index = 0; index < std::clamp(count, 1U, kMostPhysicalAdapters); ++index) {
    const std::string path = ReadHardwareKeyPath(adapter, index);
    // The first physical adapter with a usable path names the device; later ones add only to
    // pnpPaths.
    if (location.deviceInstanceId.empty()) location.deviceInstanceId = DeviceInstanceIdOfKeyPath(path);
    paths.insert(NormalizeDevicePath(path));
  }
  // An empty path sorts first, and so adds nothing.
  for (const std::string& path : paths) location.pnpPaths += (location.pnpPaths.empty() ? "" : ";") + path;
}

constexpr GUID kDriverProperties = {0xa8b865dd, 0x2e3d, 0x4094, {0xad, 0x97, 0xe5, 0x93, 0xa7, 0x0c, 0x75, 0xd6}};
constexpr DEVPROPKEY kDriverDateKey = {kDriverProperties, 2};
constexpr DEVPROPKEY kDriverVersionKey = {kDriverProperties, 3};

CONFIGRET GetDeviceProperty(DEVINST device, const DEVPROPKEY& key, DEVPROPTYPE& type, void* value, ULONG& size) {
  return CM_Get_DevNode_PropertyW(device, &key, &type, static_cast<BYTE*>(value), &size, 0);
}

std::string ReadDriverVersion(DEVINST device) {
  DEVPROPTYPE type = DEVPROP_TYPE_EMPTY;
  ULONG size = 0;
  // Asking with no buffer must answer "too small" and set the size in bytes. Any other answer,
  // such as for a property that is not there, means no version.
  if (GetDeviceProperty(device, kDriverVersionKey, type, nullptr, size) != CR_BUFFER_SMALL) return {};
  if (size > kLongestText * sizeof(wchar_t)) return {};
  // The extra character keeps the text terminated whatever the driver stored: 26 bytes make 13
  // characters plus one. The second call is still told 26 bytes, so it cannot write over that last
  // one.
  std::wstring version(size / sizeof(wchar_t) + 1, L'\0');
  const CONFIGRET result = GetDeviceProperty(device, kDriverVersionKey, type, version.data(), size);
  return result == CR_SUCCESS && type == DEVPROP_TYPE_STRING ? Utf8UpToNul(version) : std::string();
}

std::string ReadDriverDateSuffix(DEVINST device) {
  DEVPROPTYPE type = DEVPROP_TYPE_EMPTY;
  FILETIME time{};
  ULONG size = sizeof(time);
  SYSTEMTIME date{};
  // The tests run in order, so the time is converted only once its type and size are known to be
  // right. The resulting date is in UTC.
  const bool known = GetDeviceProperty(device, kDriverDateKey, type, &time, size) == CR_SUCCESS &&
                     type == DEVPROP_TYPE_FILETIME && size == sizeof(time) && FileTimeToSystemTime(&time, &date);
  return known ? core::Printf(" (%04u-%02u-%02u)", date.wYear, date.wMonth, date.wDay) : std::string();
}

}  // namespace

const d3dkmt::Functions& SystemD3dkmt() {
  static const d3dkmt::Functions functions = [] {
    // Detach gives up ownership, so gdi32 is never unloaded and the pointers found here stay good
    // for the rest of the process.
    const HMODULE gdi32 = platform::LoadSystemLibrary(L"gdi32.dll").Detach();
    d3dkmt::Functions found;
    platform::BindExport(gdi32, "D3DKMTOpenAdapterFromLuid", found.open);
    platform::BindExport(gdi32, "D3DKMTQueryAdapterInfo", found.query);
    platform::BindExport(gdi32, "D3DKMTCloseAdapter", found.close);
    return found;
  }();
  return functions;
}

AdapterPciLocation ReadAdapterPciLocation(std::uint64_t luid, const d3dkmt::Functions& d3dkmt) {
  AdapterPciLocation location;
  const KernelAdapter adapter(d3dkmt, luid);
  if (!adapter) return location;
  // Both texts come from one address: bus 3, device 0, function 0 give "pci:0003:00:00" and
  // "03:00.0". When this query fails, the Plug and Play identity is still read.
  if (d3dkmt::AdapterAddress address{}; adapter.Query(d3dkmt::QueryType::kAdapterAddress, address)) {
    location.pciLocation = core::Printf("pci:%04x:%02x:%02x", address.bus, address.device, address.function);
    location.busLocation = core::Printf("%02x:%02x.%x", address.bus, address.device, address.function);
  }
  ReadPnpIdentity(adapter, location);
  return location;
}

std::string ReadAdapterDriverText(const std::string& device_instance_id) {
  std::wstring id = platform::Utf8ToWide(device_instance_id);
  DEVINST device = 0;
  // An empty id would locate the root of the device tree.
  if (id.empty() || CM_Locate_DevNodeW(&device, id.data(), CM_LOCATE_DEVNODE_NORMAL) != CR_SUCCESS) return {};
  const std::string version = ReadDriverVersion(device);
  return version.empty() ? version : version + ReadDriverDateSuffix(device);
}

}  // namespace zorv::providers
