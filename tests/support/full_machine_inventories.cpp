/*
 * Fills a snapshot's four inventories: services, startup items, app history and installed apps.
 * Each is a fixed table turned into rows. Services are rebuilt on every call, because their hosts
 * are looked up in the snapshot's process list, so the processes must be in place first. The other
 * three are built on the first call and then shared by later snapshots, with any readings stamped
 * as the first pass whatever the snapshot's own sequence.
 */
#include <algorithm>
#include <vector>

#include "core/model/printf.h"
#include "tests/support/full_machine_moment.h"

namespace zorv::tests::full_machine {
namespace {

using namespace core;

constexpr double kDayNs = 86'400.0 * kNsPerSecond;
// Doubles near 1.77e18 are 256 apart, so times worked out from this are exact only to about that
// many nanoseconds.
constexpr double kBootNs = static_cast<double>(kBootUnixSeconds) * kNsPerSecond;

// The lists that are read once belong to the first pass.
Readings FirstPass(SourceId source) { return {{source, 1, kUptimeAtStartNs, kNsPerSecond, ProvenanceFlag::kPrimary}}; }

std::vector<ServiceSnapshot> MakeServices(const std::vector<ProcessSnapshot>& processes) {
  using enum ServiceState;
  constexpr struct {
    const char *name, *displayName, *description, *image;
    ServiceState state;
    const char* group = "";
  } kServices[] = {
      {"Audiosrv", "Windows Audio", "Manages audio for programs.", "svchost.exe", kRunning, "AudioGroup"},
      {"BITS", "Background Transfer", "Transfers files using idle bandwidth.", "svchost.exe", kStopped},
      {"Dhcp", "DHCP Client", "Registers and updates IP addresses.", "svchost.exe", kRunning, "TDI"},
      {"Dnscache", "DNS Client", "Caches domain names.", "svchost.exe", kRunning, "TDI"},
      {"EventLog", "Windows Event Log", "Manages events and event logs.", "svchost.exe", kRunning, "Event Log"},
      {"FabrikamUpdate", "Fabrikam Updater", "Keeps Fabrikam programs current.", "updater.exe", kStartPending},
      {"Fax", "Fax", "", "fxssvc.exe", kStopped},
      {"NorthwindIndex", "Northwind Indexer", "Indexes documents for search.", "indexer.exe", kRunning},
      {"SamSs", "Security Accounts Manager", "Keeps local accounts.", "lsass.exe", kRunning,
       "MS_WindowsLocalValidation"},
      {"Schedule", "Task Scheduler", "Runs scheduled tasks.", "svchost.exe", kRunning, "SchedulerGroup"},
      {"Spooler", "Print Spooler", "Spools print jobs.", "spoolsv.exe", kRunning, "SpoolerGroup"},
      {"W32Time", "Windows Time", "Keeps the clock in step.", "svchost.exe", kPaused},
      {"wuauserv", "Windows Update", "Finds and installs updates.", "svchost.exe", kStopped},
  };
  std::vector<ServiceSnapshot> rows;
  for (const auto& service : kServices) {
    rows.push_back({service.name, service.displayName, service.name, Printf("C:\\Windows\\System32\\%s", service.image),
                    service.description, service.state, std::nullopt, service.group});
    const auto host = std::ranges::find(processes, service.image, &ProcessSnapshot::name);
    // A stopped service gets no host even if its image is running, as with BITS and svchost.exe;
    // paused and starting ones do. FabrikamUpdate needs updater.exe, which first turns up as the
    // 28th process, so a smaller machine leaves it without one.
    if (service.state != kStopped && host != processes.end()) rows.back().hostProcess = host->key;
  }
  return rows;
}

std::vector<StartupItemSnapshot> MakeStartupItems() {
  using enum StartupItemKind;
  using enum StartupApproval;
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string folder = "C:\\Users\\ada\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
  // The same string is the identity of the Widgets entry in MakeInstalledApps, so both lists name
  // one package. Change them together.
  const std::string package = "Northwind.Widgets_7h2k9w4m1r8qe";
  // The name of a Run value fills three fields. The folder and package rows need other values in
  // some fields, so they are written out in full.
  const auto run_value = [](StartupItemKind kind, std::string location, const char* name, StartupApproval approval,
                            const char* command) {
    return StartupItemSnapshot{kind, std::move(location), name, name, name, "", approval, command};
  };
  return {
      run_value(kUserRunKey, run, "CloudSync", kEnabled, R"("C:\Program Files\Northwind\cloudsync.exe" /background)"),
      run_value(kUserRunKey, run, "MusicPlayer", kDisabled, R"("C:\Program Files\Northwind\musicplayer.exe" --tray)"),
      run_value(kMachineRunKey, run, "NorthwindAgent", kEnabled, R"("C:\Program Files\Northwind\agent.exe")"),
      run_value(kMachineRunKey, run + " [32-bit]", "FabrikamUpdater", kDisabled,
                R"("C:\Program Files (x86)\Fabrikam\updater.exe" /check)"),
      {kUserFolder, folder, "mail.lnk", "Mail.lnk", "mail.lnk", "", kEnabled, folder + "\\Mail.lnk"},
      {kPackagedTask, "AppModel/SystemAppData/" + package, "WidgetsStartup", "WidgetsStartup", "WidgetsStartup",
       package, StartupApproval::kUnknown, package},
  };
}

std::vector<AppHistorySnapshot> MakeAppHistory() {
  constexpr struct {
    const char* name;
    double teraCycles, receivedMiB;
  } kApps[] = {{"browser.exe", 412, 38'400}, {"cloudsync.exe", 21, 9'100},   {"compiler.exe", 960, 0},
               {"explorer.exe", 34, 12},     {"mail.exe", 11, 740},          {"musicplayer.exe", 26, 5'200},
               {"studio.exe", 188, 1'300},   {"videoeditor.exe", 1'340, 260}};
  const Readings usage = FirstPass("windows.appHistory.srum");
  std::vector<AppHistorySnapshot> rows;
  for (const auto& app : kApps) {
    // Cycles split 80 to 20, so browser.exe's 412 become 329.6e12 and 82.4e12. The row count
    // before the push sets the earlier time: row 0 lies 28 days before boot and row 7 lies 21. The
    // later time, three days after boot, is 259,200 seconds of uptime, within the 273,600 already
    // gone at the first pass.
    rows.push_back({app.name, app.name, usage.Count(app.teraCycles * 0.8e12), usage.Count(app.teraCycles * 0.2e12),
                    usage.Count(app.receivedMiB * kMiB / 9), usage.Count(app.receivedMiB * kMiB),
                    usage.Count(kBootNs - (28.0 - static_cast<double>(rows.size())) * kDayNs),
                    usage.Count(kBootNs + 3 * kDayNs)});
  }
  return rows;
}

std::vector<InstalledAppSnapshot> MakeInstalledApps() {
  using enum InstalledAppSource;
  using enum InstallScope;
  constexpr struct {
    InstalledAppSource source;
    const char *identity, *name;
    InstallScope scope;
    const char *version, *publisher, *date;
    double sizeMiB;
  } kApps[] = {
      {kRegistry, "machine64:NorthwindBrowser", "Northwind Browser", kMachine, "131.0.4", "Northwind", "2025-11-18",
       486},
      {kRegistry, "machine64:NorthwindStudio", "Northwind Studio", kMachine, "17.12.3", "Northwind", "2025-06-02",
       7'340},
      {kRegistry, "machine32:FabrikamMail", "Fabrikam Mail", kMachine, "9.4", "Fabrikam, Inc.", "2024-10-27", 212},
      {kRegistry, "user64:CloudSync", "Cloud Sync", kCurrentUser, "25.1.0", "Northwind", "", 0},
      {kMsi, "{3F2A6C10-91B4-4D57-8E2B-5A7C0D9E4F61}", "Fabrikam Ledger", kMachine, "4.2.117", "Fabrikam, Inc.",
       "2023-03-14", 96},
      {kMsi, "{B81D04E7-2C5F-4A39-9D60-E47F13A8C2B5}", "Northwind Video Editor", kMachine, "19.1.2", "Northwind",
       "2025-09-09", 3'120},
      {kMsix, "Northwind.Widgets_7h2k9w4m1r8qe", "Widgets", kCurrentUser, "1.8.22.0", "Northwind", "", 0},
  };
  std::vector<InstalledAppSnapshot> rows;
  for (const auto& app : kApps) {
    const Readings census = app.source == kRegistry ? FirstPass("windows.installedApps.registry")
                            : app.source == kMsi    ? FirstPass("windows.installedApps.msi")
                                                    : FirstPass("windows.installedApps.msix");
    InstalledAppSnapshot row{app.source, app.identity, app.name, app.scope};
    row.displayVersion = census.Text(app.version);
    row.publisher = census.Text(app.publisher);
    row.installDate = TextReadingOrUnavailable(census.provenance, app.date);
    // Marks the optional readings first so that the lines below can overwrite those that are
    // known. In the other order this would wipe out real values.
    census.Unsupported(row.installTimeNs, row.estimatedSizeBytes, row.installExtraReading);
    census.NotApplicable(row.installExtraFlag);
    // A size of 0 in the table means there is none to report, and the reading stays unsupported
    // instead of claiming zero bytes. Northwind Browser's 486 MiB becomes 509,607,936 bytes.
    if (app.sizeMiB > 0) row.estimatedSizeBytes = census.Count(app.sizeMiB * kMiB);
    // Only the MSIX row gets an install time, 45 days before boot; the others keep the unsupported
    // status.
    if (app.source == kMsix) row.installTimeNs = census.Count(kBootNs - 45 * kDayNs);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

void AddInventories(SystemSnapshot& snapshot) {
  // Shared from snapshot to snapshot, as in the program. Services are not, since their hosts depend on the options.
  static const auto startup_items = MakeSharedList(MakeStartupItems());
  static const auto app_history = MakeSharedList(MakeAppHistory());
  static const auto installed_apps = MakeSharedList(MakeInstalledApps());
  // Searches the processes, so this must follow AddProcesses; with an empty list every service
  // would lack a host.
  snapshot.services = MakeSharedList(MakeServices(snapshot.processes));
  snapshot.startupItems = startup_items;
  snapshot.appHistory = app_history;
  snapshot.installedApps = installed_apps;
}

}  // namespace zorv::tests::full_machine
