/*
 * Checks the builders that turn snapshots into the rows of the list pages: services, startup
 * items, users, app history, installed apps and drivers. Each of these tests makes its input by
 * hand, passes it to a builder, often with a search text, and compares the cells as joined lines,
 * with a few direct checks of keys, heat values or row counts. One test builds no rows and asks
 * HasEnded when a pending service action is over. The tests share no state, so their order does
 * not matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/pages/app_history/app_history_page.h"
#include "host/pages/drivers/drivers_page.h"
#include "host/pages/installed_apps/installed_apps_page.h"
#include "host/pages/services/service_rows.h"
#include "host/pages/startup/startup_page.h"
#include "host/pages/users/user_rows.h"
#include "tests/support/shell/reused_rows.h"

namespace zorv::host {
namespace {

using core::ServiceState;
using testing::ElementsAre;

// Compares cell texts alone: an empty cell leaves nothing between two bars, and differences in
// keys or heat values do not show here.
std::vector<std::wstring> Lines(const std::vector<DisplayRow>& rows) {
  std::vector<std::wstring> lines;
  for (const DisplayRow& row : rows) lines.push_back(JoinTexts(row.cells, L"|"));
  return lines;
}

// Makes a reading that holds a value, so Count(0) is a known zero, unlike a field left at its
// default.
core::UnsignedReading Count(std::uint64_t value) { return core::MakeMetricReadingFromUnsigned(value, {}); }

TEST(ServiceRows, ShowStateHostAndThePendingAction) {
  // Spooler alone has a host process, description and group: a missing process shows as a dash,
  // the missing texts as empty cells. The first cell is 1 for running, 0 for stopped and - for
  // paused.
  const core::ServiceSnapshot services[] = {{.name = "Spooler",
                                             .description = "Prints",
                                             .state = ServiceState::kRunning,
                                             .hostProcess = {{44, 1}},
                                             .group = "G"},
                                            {.name = "Fax", .state = ServiceState::kStopped},
                                            {.name = "Slow", .state = ServiceState::kPaused}};
  EXPECT_THAT(Lines(BuildServiceRows(services, {}, std::nullopt)),
              ElementsAre(L"1|Spooler|44|Prints|G", L"0|Fax|—||", L"-|Slow|—||"));
  // The upper-case search matches "Prints", so case is ignored and the description is searched.
  // The pending stop turns the first cell from 1 to - and is added to the name, although the
  // service still runs.
  EXPECT_THAT(Lines(BuildServiceRows(services, SearchText(L"PRINT"), {{"Spooler", ServiceState::kStopped}})),
              ElementsAre(L"-|Spooler — Stopping…|44|Prints|G"));

  // The page builds each list into the rows of the one before last, which may hold more or fewer rows, and rows of
  // another kind.
  const PendingServiceAction pending{"Fax", ServiceState::kRunning};
  // Built without earlier rows, this is the reference for the reused ones.
  const std::vector<DisplayRow> fresh = BuildServiceRows(services, {}, pending);
  // With three services, these counts stand for no earlier rows, fewer, equally many and more.
  for (const std::size_t earlier : {0u, 1u, 3u, 10u}) {
    // Compares all row fields instead of joined texts, so that leftovers outside the cells are
    // caught too.
    EXPECT_EQ(tests::AllRowFields(BuildServiceRows(services, {}, pending, tests::StaleRows(earlier))),
              tests::AllRowFields(fresh))
        << earlier << " rows before";
  }
}

TEST(PendingServiceAction, EndsAtItsTargetOrOnceALaterInventoryShowsTheServiceSettled) {
  // The action waits for Fax to run. The parameters vary what the inventory shows, when the job
  // finished, if it has, and when the services were last read.
  const auto ended = [](ServiceState state, std::optional<std::int64_t> job_done, std::int64_t read_at,
                        const char* name = "Fax") {
    core::SystemSnapshot snapshot;
    snapshot.services = core::MakeSharedList<core::ServiceSnapshot>({{.name = name, .state = state}});
    snapshot.providerStatus = {{.providerId = "windows.services", .lastGoodSteadyNs = read_at}};
    return HasEnded({"Fax", ServiceState::kRunning, job_done}, snapshot);
  };
  EXPECT_TRUE(ended(ServiceState::kRunning, std::nullopt, 1));
  // Fax is missing from this inventory, which ends the action.
  EXPECT_TRUE(ended(ServiceState::kStopped, std::nullopt, 1, "Another"));
  // Read at 6, after the job finished at 5: a stopped state is now final, though it is not the
  // target.
  EXPECT_TRUE(ended(ServiceState::kStopped, 5, 6));
  // Read at 4, before the job finished, so the stopped state may be out of date.
  EXPECT_FALSE(ended(ServiceState::kStopped, 5, 4));
  EXPECT_FALSE(ended(ServiceState::kStopped, std::nullopt, 6));
  // The reading is late enough, but a service that is still starting has not settled.
  EXPECT_FALSE(ended(ServiceState::kStartPending, 5, 6));
}

TEST(StartupRows, AreFoundByNameOrPackageButNotByCommand) {
  // Both items contain "contoso", the second in its command alone, so it must not be found.
  const core::StartupItemSnapshot items[] = {{.name = "Task", .package = "Contoso.App", .command = "run"},
                                             {.name = "Other", .command = "contoso.exe"}};
  EXPECT_THAT(Lines(BuildStartupRows(items, SearchText(L"contoso"))), ElementsAre(L"-|Task|run"));
}

TEST(StartupRows, MarkAnEntryOfThe32BitRunKey) {
  constexpr auto kMachine = core::StartupItemKind::kMachineRunKey;
  // The entries differ in nothing but their location, which therefore has to supply both the mark
  // in the name and the difference between the keys.
  const core::StartupItemSnapshot items[] = {
      {.kind = kMachine, .location = "Run", .entryId = "Twin", .name = "Twin", .command = "twin.exe"},
      {.kind = kMachine, .location = "Run [32-bit]", .entryId = "Twin", .name = "Twin", .command = "twin.exe"}};
  const std::vector<DisplayRow> rows = BuildStartupRows(items, {});
  EXPECT_THAT(Lines(rows), ElementsAre(L"-|Twin|twin.exe", L"-|Twin [32-bit]|twin.exe"));
  EXPECT_NE(rows[0].key, rows[1].key);
}

TEST(UserRows, ListProcessesUnderTheirSession) {
  core::SystemSnapshot snapshot;
  snapshot.physicalTotalBytes = Count(8192);
  snapshot.processes = {{.key = {1, 1}, .name = "edit.exe"}, {.key = {2, 1}, .name = "mail.exe"}};
  // The third member has no process in the snapshot. The head still counts 3, so its count comes
  // from the members and not from the rows below it.
  snapshot.sessions = {{.sessionId = 7,
                        .displayName = R"(PC\ana)",
                        .stateText = "active",
                        .members = {{1, 1}, {2, 1}, {3, 1}},
                        .cpuPercent = core::MakeMetricReadingFromDouble(200, {}),
                        .memoryBytes = Count(1024)}};
  const wchar_t* const head = L"ana|active|200.0%|1.0 KB|3";
  // A match on a process keeps the head of its session, but not the other processes.
  EXPECT_THAT(Lines(BuildUserRows(snapshot, SearchText(L"mail"), {})), ElementsAre(head, L"mail.exe|Unknown|—|—|"));
  EXPECT_THAT(Lines(BuildUserRows(snapshot, SearchText(L"7"), {})), ElementsAre(head));
  // The part before the backslash is neither shown nor searched.
  EXPECT_THAT(Lines(BuildUserRows(snapshot, SearchText(L"PC"), {})), ElementsAre());

  // Processor heat is 200% over 8 × 100%, or 0.25. Memory is 1024 of 8192, an eighth, yet its heat
  // is 0.5, so it is not the plain share.
  const std::vector<DisplayRow> collapsed = BuildUserRows(snapshot, {}, {.collapsed = {{7}}, .cpuScaleFactor = 8});
  ASSERT_EQ(collapsed.size(), 1u);
  EXPECT_THAT(collapsed[0].heatValues, ElementsAre(std::nullopt, std::nullopt, 0.25, 0.5, std::nullopt));
}

TEST(AppHistoryRows, ShowATimeOnlyWhenTheClockIsKnown) {
  core::SystemSnapshot snapshot;
  snapshot.appHistory = core::MakeSharedList<core::AppHistorySnapshot>(
      {{.displayName = "a", .foregroundCycles = Count(3'600'000), .backgroundCycles = Count(1000)},
       {.displayName = "b",
        .foregroundCycles = core::MakeMetricReadingWithStatus(core::ReadingStatus::kUnsupported, {})}});
  EXPECT_THAT(Lines(BuildAppHistoryRows(snapshot, {})), ElementsAre(L"a|3601000 cycles|—|—|—", L"b|Unavailable|—|—|—"));
  // At 1000 cycles a second, 3,601,000 cycles are 3601 seconds, or 1:00:01.
  snapshot.cpu.baseFrequencyHz = Count(1000);
  EXPECT_EQ(BuildAppHistoryRows(snapshot, {})[0].cells[1], L"1:00:01");
}

TEST(InstalledAppRows, PreferTheWrittenDateAndHideASizeOfZero) {
  // Both have an install time of 0, which on its own gives 1970-01-01, as for B. A also has a
  // written date, and that one wins.
  const core::InstalledAppSnapshot apps[] = {{.source = core::InstalledAppSource::kRegistry,
                                              .displayName = "A",
                                              .scope = core::InstallScope::kMachine,
                                              .installTimeNs = Count(0),
                                              .installDate = core::MakeMetricReadingFromText("2020-02-03", {}),
                                              .estimatedSizeBytes = Count(2048)},
                                             {.source = core::InstalledAppSource::kMsix,
                                              .displayName = "B",
                                              .installTimeNs = Count(0),
                                              .estimatedSizeBytes = Count(0)}};
  EXPECT_THAT(Lines(BuildInstalledAppRows(apps, {})),
              ElementsAre(L"A|—|—|2020-02-03|2.0 KB|Machine|Registry", L"B|—|—|1970-01-01|—|—|MSIX"));
}

TEST(DriverRows, PutTheLoadedOnesFirst) {
  using namespace providers;
  // The running driver comes second in the input, so the expected order proves the sorting.
  const DriverInventoryRow drivers[] = {{.name = "a"},
                                        {.name = "b",
                                         .company = "Contoso",
                                         .state = DriverState::kRunning,
                                         .startType = DriverStartType::kDemand,
                                         .kind = DriverKind::kKernel}};
  EXPECT_THAT(Lines(BuildDriverRows(drivers, {})),
              ElementsAre(L"—|b|Running|Manual|Kernel|—|Contoso", L"—|a|—|—|—|—|—"));
  // The company is searched as well as the name.
  EXPECT_EQ(BuildDriverRows(drivers, SearchText(L"contoso")).size(), 1u);
}

}  // namespace
}  // namespace zorv::host
