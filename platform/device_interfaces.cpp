/*
 * Walks the present interfaces of a class by index and collects the path and instance id of each.
 * Both texts are read in two calls, the first for the size and the second for the data, with the
 * size checked in between. An interface that cannot be read is skipped and noted, while the list's
 * end records why the walk stopped.
 */
#include "platform/device_interfaces.h"

#include <setupapi.h>

#include <cwchar>
#include <optional>

#include "platform/owned.h"

namespace zorv::platform {
namespace {

constexpr DWORD kMaximumDetailBytes = 65'536;
constexpr DWORD kMaximumInstanceIdLength = 32'767;

std::wstring ReadInstanceId(HDEVINFO devices, SP_DEVINFO_DATA& device) {
  DWORD length = 0;
  SetupDiGetDeviceInstanceIdW(devices, &device, nullptr, 0, &length);
  // The length includes the terminator, so anything below 2 holds no text.
  if (length < 2 || length > kMaximumInstanceIdLength) return {};
  std::wstring id(length, L'\0');
  if (!SetupDiGetDeviceInstanceIdW(devices, &device, id.data(), length, nullptr)) return {};
  id.resize(std::wcslen(id.c_str()));
  return id;
}

std::optional<DeviceInterface> ReadInterface(HDEVINFO devices, SP_DEVICE_INTERFACE_DATA& member) {
  using Detail = SP_DEVICE_INTERFACE_DETAIL_DATA_W;
  DWORD size = 0;
  SetupDiGetDeviceInterfaceDetailW(devices, &member, nullptr, 0, &size, nullptr);
  if (size < sizeof(Detail) || size > kMaximumDetailBytes) return std::nullopt;

  // The spare zeroes at the end terminate the path even if Windows does not.
  std::vector<DWORD> storage(size / sizeof(DWORD) + 2);
  auto* detail = reinterpret_cast<Detail*>(storage.data());
  // This is the size of the fixed structure, not of the whole buffer; Windows rejects the call
  // otherwise.
  detail->cbSize = sizeof(Detail);
  SP_DEVINFO_DATA device{.cbSize = sizeof(device)};
  if (!SetupDiGetDeviceInterfaceDetailW(devices, &member, detail, size, nullptr, &device)) return std::nullopt;
  // A failed id leaves that field empty but keeps the interface, since its path is still usable.
  return DeviceInterface{detail->DevicePath, ReadInstanceId(devices, device)};
}

}  // namespace

DeviceInterfaceList EnumerateDeviceInterfaces(const GUID& interface_class, std::uint32_t limit,
                                              const std::stop_token& stop) {
  const Owned<HDEVINFO, SetupDiDestroyDeviceInfoList> devices(
      SetupDiGetClassDevsW(&interface_class, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
  if (!devices) return {};

  // This value stands if the loop runs out without a break. With a limit of 4 and exactly 4
  // interfaces, index 4 is never asked for, so the list still reports the limit. Skipped
  // interfaces use up the limit too.
  DeviceInterfaceList list{.end = InterfaceListEnd::kLimitReached};
  for (DWORD index = 0; index < limit; ++index) {
    if (stop.stop_requested()) {
      list.end = InterfaceListEnd::kCancelled;
      break;
    }
    SP_DEVICE_INTERFACE_DATA member{.cbSize = sizeof(member)};
    if (!SetupDiEnumDeviceInterfaces(devices.Get(), nullptr, &interface_class, index, &member)) {
      list.end = GetLastError() == ERROR_NO_MORE_ITEMS ? InterfaceListEnd::kExhausted : InterfaceListEnd::kFailed;
      break;
    }
    if (auto found = ReadInterface(devices.Get(), member)) {
      list.interfaces.push_back(std::move(*found));
    } else {
      list.skippedAny = true;
    }
  }
  return list;
}

}  // namespace zorv::platform
