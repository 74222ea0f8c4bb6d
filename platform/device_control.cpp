/*
 * Opens a device and returns a function that sends control codes through the one shared handle, or
 * an error when the opening fails.
 */
#include "platform/device_control.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "platform/owned.h"
#include "platform/win32_errors.h"

namespace zorv::platform {
namespace {

DeviceReply Control(HANDLE device, std::uint32_t code, core::ByteSpan input, std::span<std::byte> output) {
  DWORD returned = 0;
  // The API takes its input pointer as non-const. Without an OVERLAPPED structure the call blocks
  // until the request is done.
  if (!DeviceIoControl(device, code, const_cast<std::byte*>(input.data()), static_cast<DWORD>(input.size()),
                       output.data(), static_cast<DWORD>(output.size()), &returned, nullptr)) {
    return {.error = ErrorOrGenFailure(GetLastError())};
  }
  // The cap lets callers use the size to index their output, whatever count the driver reports.
  return {.size = std::min<std::size_t>(returned, output.size())};
}

}  // namespace

OpenedDevice OpenDevice(const std::wstring& path, DeviceAccess access) {
  DWORD rights = 0;
  if (access != DeviceAccess::kQuery) rights |= GENERIC_READ;
  if (access == DeviceAccess::kReadWrite) rights |= GENERIC_WRITE;
  const DWORD sharing =
      FILE_SHARE_READ | FILE_SHARE_WRITE | (access == DeviceAccess::kReadWrite ? 0 : FILE_SHARE_DELETE);

  OwnedHandle handle(
      CreateFileW(path.c_str(), rights, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) return {.error = ErrorOrGenFailure(GetLastError())};
  // std::function needs a copyable callable; the shared pointer provides that and keeps the handle
  // open for every copy.
  return {.control = [device = std::make_shared<OwnedHandle>(std::move(handle))](
                         std::uint32_t code, core::ByteSpan input, std::span<std::byte> output) {
    return Control(device->Get(), code, input, output);
  }};
}

}  // namespace zorv::platform
