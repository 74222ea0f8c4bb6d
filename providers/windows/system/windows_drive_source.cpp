#include <windows.h>

#include <array>

#include "platform/environment.h"
#include "platform/logical_drives.h"
#include "platform/win32_errors.h"
#include "providers/windows/system/logical_volumes.h"

namespace zorv::providers {
namespace {

// Keeps Windows from asking the user to insert a disk into an empty drive.
class QuietDriveErrors {
 public:
  QuietDriveErrors() { SetThreadErrorMode(GetThreadErrorMode() | SEM_FAILCRITICALERRORS, &previous_); }
  QuietDriveErrors(const QuietDriveErrors&) = delete;
  QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;
  ~QuietDriveErrors() { SetThreadErrorMode(previous_, nullptr); }

 private:
  DWORD previous_ = 0;
};

bool OnSameDrive(const std::wstring& a, const std::wstring& b) {
  constexpr int kLetterAndColon = 2;
  return a.size() >= kLetterAndColon && b.size() >= kLetterAndColon &&
         CompareStringOrdinal(a.data(), kLetterAndColon, b.data(), kLetterAndColon, TRUE) == CSTR_EQUAL;
}

class WindowsDriveSource final : public IDriveSource {
 public:
  platform::StringListResult Roots(const std::stop_token& stop) override {
    return platform::ReadLogicalDriveRoots(stop);
  }

  std::wstring VolumeName(const std::wstring& root) override {
    std::array<wchar_t, MAX_PATH + 1> name{};
    return GetVolumeNameForVolumeMountPointW(root.c_str(), name.data(), name.size()) ? name.data() : L"";
  }

  DriveFacts Describe(const std::wstring& root) override {
    const QuietDriveErrors quiet;
    const UINT type = GetDriveTypeW(root.c_str());
    DriveFacts facts{.removable = type == DRIVE_REMOVABLE || type == DRIVE_CDROM,
                     .holdsWindows = OnSameDrive(root, windows_folder_)};
    ULARGE_INTEGER total{}, free{};
    if (GetDiskFreeSpaceExW(root.c_str(), nullptr, &total, &free)) {
      facts.totalBytes = total.QuadPart;
      facts.freeBytes = free.QuadPart;
    } else {
      facts.capacityError = platform::ErrorOrGenFailure(GetLastError());
    }
    return facts;
  }

  platform::OpenedDevice Open(const std::wstring& device_path) override { return platform::OpenDevice(device_path); }

 private:
  std::wstring windows_folder_ = platform::WindowsFolder();
};

}  // namespace

std::unique_ptr<IDriveSource> MakeWindowsDriveSource() { return std::make_unique<WindowsDriveSource>(); }

}  // namespace zorv::providers
