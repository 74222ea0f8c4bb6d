#include "host/harness/disk_lamp_check.h"

#include "platform/environment.h"
#include "platform/owned.h"

namespace zorv::host {
namespace {

constexpr int kSteps = 40;
constexpr int kActiveStepsNeeded = 35;
constexpr DWORD kLoadBytes = 1'048'576;

std::optional<std::wstring> VolumeGuidPathOf(const std::wstring& folder) {
  wchar_t mount_point[MAX_PATH];
  wchar_t volume[MAX_PATH];
  if (!GetVolumePathNameW(folder.c_str(), mount_point, MAX_PATH)) return std::nullopt;
  if (!GetVolumeNameForVolumeMountPointW(mount_point, volume, MAX_PATH)) return std::nullopt;
  return volume;
}

bool WriteLoad(const std::wstring& folder) {
  wchar_t path[MAX_PATH];
  if (!GetTempFileNameW(folder.c_str(), L"zrv", 0, path)) return false;
  const platform::OwnedHandle file(
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                  FILE_FLAG_WRITE_THROUGH | FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY, nullptr));
  if (!file) {
    DeleteFileW(path);
    return false;
  }
  const std::string load(kLoadBytes, 'x');
  DWORD written = 0;
  return WriteFile(file.Get(), load.data(), kLoadBytes, &written, nullptr) && written == kLoadBytes;
}

}  // namespace

Verdict DiskLampCheck::operator()() {
  const std::wstring folder = platform::TemporaryFolder();
  const std::optional<std::wstring> volume = folder.empty() ? std::nullopt : VolumeGuidPathOf(folder);
  const std::optional<DiskLampReading> lamp =
      volume && hooks_.readDiskLamp ? hooks_.readDiskLamp(*volume) : std::nullopt;
  if (!lamp) return Verdict::kFailed;

  if (steps_ > 0 && lamp->bytesWritten > last_bytes_written_) ++active_steps_;
  last_bytes_written_ = lamp->bytesWritten;
  if (++steps_ == kSteps) return PassedIf(active_steps_ >= kActiveStepsNeeded && lamp->writeRate.value_or(0) > 0);
  return WriteLoad(folder) ? Verdict::kWait : Verdict::kFailed;
}

}  // namespace zorv::host
