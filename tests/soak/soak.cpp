// soak MINUTES: keeps the real program busy at its fastest cadence and watches for leaks, then closes it from every
// page. Exits with 1 when anything is amiss. The saving_tests kill it while it saves.
#include <windows.h>
// windows.h comes first.
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <vector>

#include "host/pages/settings/setting_rows.h"
#include "host/shell/command_ids.h"
#include "host/shell/control_ids.h"
#include "tests/support/program/program_profile.h"
#include "tests/support/program/running_program.h"
#include "tests/support/stand_in/stand_in_process.h"
#include "tests/support/temporary_folder.h"

namespace zorv::tests {
namespace {

using namespace host;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kLanguageCount = 8;
constexpr int kThemeCount = 3;
// Every pairing of language and theme has been seen after this many rounds, and so every cache is full.
constexpr int kWarmUpRounds = kLanguageCount * kThemeCount;
constexpr int kObjectSlack = 24;

bool Report(const char* what, bool passed) {
  std::printf("%-6s %s\n", passed ? "ok" : "FAILED", what);
  return passed;
}

// GetProcessHandleCount gives 0 under Wine; the system's list is right on both.
long CountHandles(DWORD pid) {
  std::vector<std::byte> buffer(std::size_t{32} << 20);
  if (NtQuerySystemInformation(SystemHandleInformation, buffer.data(), buffer.size(), nullptr) < 0) return 0;
  const auto& list = *reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(buffer.data());
  return std::count_if(list.Handle, list.Handle + list.Count, [&](const auto& entry) { return entry.OwnerPid == pid; });
}

// GetGuiResources gives 0 under Wine, where each process has a handle table of its own that can be counted instead.
long CountGdiObjects(HANDLE process) {
  if (const DWORD count = GetGuiResources(process, GR_GDIOBJECTS)) return static_cast<long>(count);
  constexpr std::size_t kTableOffsetInPeb = 0xF8;
  struct Entry {
    std::byte before[14];
    std::uint8_t type;  // 0 when free
    std::byte after[9];
  };
  PROCESS_BASIC_INFORMATION basics{};
  const void* table = nullptr;
  std::vector<Entry> entries(0x10000);
  NtQueryInformationProcess(process, ProcessBasicInformation, &basics, sizeof(basics), nullptr);
  ReadProcessMemory(process, reinterpret_cast<std::byte*>(basics.PebBaseAddress) + kTableOffsetInPeb, &table,
                    sizeof(table), nullptr);
  ReadProcessMemory(process, table, entries.data(), entries.size() * sizeof(Entry), nullptr);
  return std::ranges::count_if(entries, [](const Entry& entry) { return entry.type != 0; });
}

struct Usage {
  long handles = 0;
  long gdiObjects = 0;
  long megabytes = 0;
};

Usage MeasureUsage(const RunningProgram& program) {
  PROCESS_MEMORY_COUNTERS memory{};
  GetProcessMemoryInfo(program.Handle(), &memory, sizeof(memory));
  return {CountHandles(program.Id()), CountGdiObjects(program.Handle()), static_cast<long>(memory.PagefileUsage >> 20)};
}

void ChooseSetting(const RunningProgram& program, int id, int position) {
  const HWND form = program.Control(IDC_SETTINGS_CONTAINER);
  const HWND list = GetDlgItem(form, id);
  SendMessageW(list, CB_SETCURSEL, position, 0);
  SendMessageW(form, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Visits every page while processes come and go, and ends on the last, which is Settings.
void RunRound(const RunningProgram& program, int round, std::deque<StandInProcess>& crowd) {
  for (int page = 0; page < kPageCount; ++page) {
    program.SelectPage(static_cast<PageIndex>(page));
    if (page % 4 == 0) crowd.emplace_back();
    if (crowd.size() > 6) crowd.pop_front();
    Sleep(300);
  }
  ChooseSetting(program, IDC_LANGUAGE, round % kLanguageCount);
  ChooseSetting(program, IDC_THEME, round % kThemeCount);
  Sleep(300);
}

// The sampling engine says so in one of the sections of System Info.
bool NoSampleWasDropped(const RunningProgram& program) {
  program.SelectPage(PageIndex::kSystemInfo);
  const HWND sections = program.Control(IDC_SYSTEM_INFO_SECTIONS);
  PressKey(sections, VK_HOME);
  const auto is_shown = [&] {
    for (int row = 0, count = program.TableRowCount(); row < count; ++row) {
      if (program.TableCell(row, 1).starts_with(L"No samples dropped")) return true;
    }
    PressKey(sections, VK_DOWN);
    return false;
  };
  return WaitUntil(is_shown, 300);
}

bool Soak(std::chrono::minutes duration) {
  const ProgramProfile profile;
  AppSettings settings = ProgramProfile::Defaults();
  settings.updateSpeed = core::UpdateSpeed::kHigh;
  profile.Save(settings);

  const RunningProgram program;
  std::deque<StandInProcess> crowd;
  Usage warm, last;
  const Clock::time_point start = Clock::now();
  for (int round = 0; round <= kWarmUpRounds || Clock::now() < start + duration; ++round) {
    RunRound(program, round, crowd);
    if (program.WaitForExit(0)) return Report("keeps running", false);
    last = MeasureUsage(program);
    if (round == kWarmUpRounds) warm = last;
    if (round % kLanguageCount != 0) continue;
    std::printf("%5d s  %4ld handles  %4ld GDI objects  %4ld MB\n", static_cast<int>((Clock::now() - start) / 1s),
                last.handles, last.gdiObjects, last.megabytes);
  }
  std::printf("memory: %ld MB when warm, %ld MB at the end, histories included\n", warm.megabytes, last.megabytes);
  bool passed = Report("handles stay flat", warm.handles > 0 && last.handles <= warm.handles + kObjectSlack);
  passed &= Report("GDI objects stay flat", warm.gdiObjects > 0 && last.gdiObjects <= warm.gdiObjects + kObjectSlack);
  passed &= Report("drops no snapshot", NoSampleWasDropped(program));
  return Report("exits with 0", program.Close() == 0U) && passed;
}

// Closing follows the page change at once, so that the page's first work is still under way.
bool CloseFromEveryPage() {
  const ProgramProfile profile;
  bool clean = true;
  Clock::duration longest{};
  for (int page = 0; page < kPageCount; ++page) {
    const RunningProgram program;
    program.SelectPage(static_cast<PageIndex>(page));
    if (static_cast<PageIndex>(page) == PageIndex::kDiskSpace) program.PostCommand(IDM_DISK_SCAN_START);
    const Clock::time_point asked = Clock::now();
    clean &= program.Close() == 0U;
    longest = std::max(longest, Clock::now() - asked);
  }
  std::printf("longest close: %d ms\n", static_cast<int>(longest / 1ms));
  return Report("closes from every page with 0 within 2 s", clean && longest < 2s);
}

}  // namespace
}  // namespace zorv::tests

int main(int argc, char** argv) {
  using namespace zorv::tests;
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  bool passed = Soak(std::chrono::minutes(argc > 1 ? std::atoi(argv[1]) : 15));
  passed &= CloseFromEveryPage();
  return passed ? EXIT_SUCCESS : EXIT_FAILURE;
}
