/*
 * Reads the Windows name and build, the fast startup setting and the manner of the last shutdown
 * from the registry, RtlGetVersion and the System event log. The three public functions share no
 * state and can be called in any order. ReadLastShutdown works out the boot time from the uptime,
 * asks the event log first, and turns to the registry's shutdown time only when the log gives no
 * verdict.
 */
#include "providers/windows/system/os_identity.h"

#include <windows.h>

#include <span>
#include <vector>

#include "platform/nt.h"
#include "platform/owned.h"
#include "platform/process_identity.h"
#include "platform/registry.h"
#include "platform/utf.h"
#include "providers/windows/system/boot_facts.h"

namespace zorv::providers {
namespace {

platform::RegistryKey MachineKey(const wchar_t* path) { return platform::RegistryKey::Open(HKEY_LOCAL_MACHINE, path); }

// Unlike GetVersionEx, this does not depend on the program's manifest. 0 when unknown.
std::uint32_t ReadBuildNumber() {
  const auto get_version = platform::FindNtExport<platform::NtStatus NTAPI(RTL_OSVERSIONINFOW*)>("RtlGetVersion");
  RTL_OSVERSIONINFOW version{.dwOSVersionInfoSize = sizeof(version)};
  return get_version && get_version(&version) == 0 ? version.dwBuildNumber : 0;
}

std::optional<std::string_view> ScanSystemLog(std::uint64_t boot_ticks) {
  // Boot time is in ticks of 100 ns since 1601, the scan takes seconds since 1970, and
  // kUnixEpochTicks is the gap. 116,444,736,600,000,000 ticks less the gap are 600,000,000, or 60
  // seconds.
  constexpr std::uint64_t kUnixEpochTicks = 116'444'736'000'000'000, kTicksPerSecond = 10'000'000;
  constexpr DWORD kChunkBytes = 64 << 10, kMaximumBytes = 4 << 20;

  const platform::Owned<HANDLE, CloseEventLog> log(OpenEventLogW(nullptr, L"System"));
  if (!log) return std::nullopt;
  // A boot time before 1970 becomes 0; the unsigned subtraction would otherwise wrap.
  ShutdownLogScan scan(boot_ticks > kUnixEpochTicks ? (boot_ticks - kUnixEpochTicks) / kTicksPerSecond : 0);
  std::vector<std::byte> chunk(kChunkBytes);
  for (DWORD total = 0, read = 0, needed = 0; total < kMaximumBytes; total += read) {
    // Reads from the newest record backwards. Reaching the oldest also makes the call fail, so a
    // failure just ends the loop and the verdict rests on what was fed until then.
    if (!ReadEventLogW(log.Get(), EVENTLOG_SEQUENTIAL_READ | EVENTLOG_BACKWARDS_READ, 0, chunk.data(), kChunkBytes,
                       &read, &needed)) {
      break;
    }
    if (read == 0 || read > kChunkBytes || !scan.Feed(std::span(chunk).first(read))) break;
  }
  return scan.Verdict();
}

bool WasShutDownBefore(std::uint64_t boot_ticks) {
  // The value is a FILETIME stored as eight raw bytes. Type and size are tested before ReadAt, so
  // a missing or malformed value counts as no shutdown.
  const platform::RegistryValue time = MachineKey(L"SYSTEM\\CurrentControlSet\\Control\\Windows").Read(L"ShutdownTime");
  return time.error == ERROR_SUCCESS && time.type == REG_BINARY && time.data.size() == sizeof(boot_ticks) &&
         core::ReadAt<std::uint64_t>(time.data, 0) <= boot_ticks;
}

}  // namespace

OsIdentity ReadOsIdentity() {
  const platform::RegistryKey key = MachineKey(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
  const auto text = [&](const wchar_t* name) { return platform::ToUtf8(key.ReadText(name).value_or(L"")); };
  OsIdentity identity{.productName = CorrectProductName(text(L"ProductName"), ReadBuildNumber()),
                      .displayVersion = text(L"DisplayVersion"),
                      .build = FormatBuildText(text(L"CurrentBuildNumber"), key.ReadDword(L"UBR"))};
  // Older releases of Windows 10 have ReleaseId but no DisplayVersion.
  if (identity.displayVersion.empty()) identity.displayVersion = text(L"ReleaseId");
  return identity;
}

std::optional<bool> ReadHibernateSettings() {
  const platform::RegistryKey power = MachineKey(L"SYSTEM\\CurrentControlSet\\Control\\Power");
  FastStartupSettings settings{
      .hibernation = power.ReadDword(L"HibernateEnabled"),
      .policy = MachineKey(L"SOFTWARE\\Policies\\Microsoft\\Windows\\System").ReadDword(L"HiberbootEnabled"),
      .local =
          MachineKey(L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Power").ReadDword(L"HiberbootEnabled")};
  // The default counts only when the setting itself is absent; an explicit 0 stands.
  if (!settings.hibernation) settings.hibernation = power.ReadDword(L"HibernateEnabledDefault");
  return IsFastStartupOn(settings);
}

std::optional<std::string> ReadLastShutdown(std::uint64_t uptime_ns) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const std::uint64_t uptime_ticks = uptime_ns / 100;
  // If the clock is set so early that the uptime exceeds it, the subtraction below would wrap to a
  // boot time far in the future.
  if (platform::FileTimeTicks(now) < uptime_ticks) return std::nullopt;
  const std::uint64_t boot_ticks = platform::FileTimeTicks(now) - uptime_ticks;

  if (const auto verdict = ScanSystemLog(boot_ticks)) return std::string(*verdict);
  if (WasShutDownBefore(boot_ticks)) return std::string(kOrderlyShutdown);
  return std::nullopt;
}

}  // namespace zorv::providers
