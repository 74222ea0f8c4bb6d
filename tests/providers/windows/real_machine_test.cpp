// The whole pass, over the machine that runs the test.
#include <gtest/gtest.h>
#include <windows.h>

#include <condition_variable>
#include <mutex>

#include "core/sampling/action_dispatcher.h"
#include "core/sampling/sampling_engine.h"
#include "core/sampling/snapshot_coherence.h"
#include "providers/windows/startup_journal.h"
#include "providers/windows/windows_platform_services.h"
#include "tests/providers/windows/fake_inventories.h"
#include "tests/support/stand_in/stand_in_process.h"
#include "tests/support/temporary_folder.h"

namespace zorv::providers {
namespace {

using core::ReadingStatus;
using core::SharedSnapshot;
using core::SystemSnapshot;
using tests::StandInProcess;

// The pointer leads into the snapshot, so it is good only while that snapshot is held. It is null
// when the process is not listed.
const core::ProcessSnapshot* FindProcess(const SystemSnapshot& snapshot, DWORD id) {
  const auto found = std::ranges::find(snapshot.processes, id, [](const auto& row) { return row.key.pid; });
  return found == snapshot.processes.end() ? nullptr : &*found;
}

core::SampleRequest Request(std::uint64_t sequence) { return {sequence, core::kNsPerSecond, core::kNsPerSecond}; }

// The engine at its fastest, which must never drop or repair a snapshot.
class RunningEngine : public testing::Test {
 protected:
  RunningEngine() { engine_.Start(); }
  // Ends the engine while the mutex, the condition variable and the other members that its
  // callback uses still exist.
  ~RunningEngine() override {
    engine_.DisablePublication();
    engine_.Stop();
  }

  // The first snapshot from now on that satisfies the condition; null when none comes.
  template <typename Condition>
  SharedSnapshot Await(Condition holds) {
    std::unique_lock lock(mutex_);
    // Drops what was published earlier, so that only a later snapshot can meet the condition. The
    // condition runs under the lock and sees the newest snapshot at each wake-up; it may see one
    // twice, or miss one that was quickly replaced.
    latest_.reset();
    const bool came = published_.wait_for(lock, std::chrono::seconds(30), [&] { return latest_ && holds(*latest_); });
    return came ? latest_ : nullptr;
  }

  SharedSnapshot AwaitProcess(DWORD id) {
    return Await([id](const SystemSnapshot& snapshot) { return FindProcess(snapshot, id) != nullptr; });
  }

  // Declared before the engine, which takes its snapshots from here, so it is built first and
  // destroyed last. The readers are the real Windows ones, with app history left out.
  const std::unique_ptr<PlatformServices> services_ = std::make_unique<WindowsPlatformServices>(
      PlatformServicesOptions{.collectAppHistory = false}, WindowsInventoryReaders());

 private:
  // Runs on another thread than the waiting test. Sequence numbers must go 1, 2, 3 without a gap,
  // so a dropped or repeated snapshot fails the test whichever one it is.
  void Publish(SharedSnapshot snapshot) {
    const std::scoped_lock lock(mutex_);
    EXPECT_EQ(snapshot->sequence, ++count_);
    latest_ = std::move(snapshot);
    published_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable published_;
  SharedSnapshot latest_;
  std::uint64_t count_ = 0;
  // Must stay the last member: it is then destroyed first, and its callbacks never reach a member
  // that is already gone. A health report of any kind counts as a failure.
  core::SamplingEngine engine_{
      services_->SnapshotSource(), [this](SharedSnapshot snapshot) { Publish(std::move(snapshot)); },
      core::UpdateSpeed::kHigh,
      [](const core::SamplingHealth& health) { ADD_FAILURE() << core::DescribeSamplingHealth(health, {}); }};
};

TEST_F(RunningEngine, FollowsProcessesThatStartAndEnd) {
  for (int round = 0; round < 3; ++round) {
    // Kept on the heap so that the reset below can end all four children in mid-test.
    auto children = std::make_unique<std::array<StandInProcess, 4>>();
    const DWORD id = children->back().Key().pid;
    const SharedSnapshot with_child = AwaitProcess(id);
    ASSERT_TRUE(with_child);
    // Refers into with_child, which stays held, so the key can still be compared after the process
    // has ended.
    const core::ProcessSnapshot& child = *FindProcess(*with_child, id);
    EXPECT_EQ(child.name, "stand_in.exe");
    EXPECT_EQ(child.parentKey, FindProcess(*with_child, GetCurrentProcessId())->key);
    EXPECT_GE(child.threadCount, 1u);

    children.reset();
    // The whole key is compared, because Windows may give the same process id to a new process.
    EXPECT_TRUE(Await([&](const SystemSnapshot& snapshot) {
      return std::ranges::any_of(snapshot.exitedProcesses, [&](auto& row) { return row.process.key == child.key; });
    }));
  }
}

TEST_F(RunningEngine, AgreesWithWindowsOnProcessorsAndMemory) {
  // A busy percentage takes two samples, so the first snapshot may lack one.
  const SharedSnapshot snapshot = Await([](const SystemSnapshot& next) { return next.cpuBusyPct.value.has_value(); });
  ASSERT_TRUE(snapshot);
  // Windows refuses the call unless the structure's size is filled in beforehand.
  MEMORYSTATUSEX memory{.dwLength = sizeof(memory)};
  ASSERT_TRUE(GlobalMemoryStatusEx(&memory));
  const DWORD processors = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);

  EXPECT_EQ(snapshot->logicalProcessorCount, static_cast<int>(processors));
  EXPECT_EQ(snapshot->logicalProcessors.size(), processors);
  EXPECT_EQ(snapshot->physicalTotalBytes.value, memory.ullTotalPhys);
  // Free memory moves between the two readings, so a tenth of the total is allowed; the total
  // itself must match exactly.
  EXPECT_NEAR(core::ReadingNumber(snapshot->physicalAvailableBytes).value(), memory.ullAvailPhys,
              memory.ullTotalPhys / 10.0);
  EXPECT_EQ(core::CountDevicesOfKind(snapshot->devices, core::DeviceKind::kCpu), 1u);
  EXPECT_GE(core::CountDevicesOfKind(snapshot->devices, core::DeviceKind::kStorage), 1u);
  EXPECT_EQ(snapshot->devices[1].capacityBytes.value, memory.ullTotalPhys);
  EXPECT_EQ(snapshot->telemetry->FindDevice("system")->detail, "Windows PC");
  // An exact count, so a capability that is added or removed has to be reflected here.
  EXPECT_EQ(snapshot->capabilities.size(), 30u);
  EXPECT_EQ(snapshot->capabilities.at("process.telemetry").availability, core::Availability::kAvailable);
  EXPECT_EQ(snapshot->capabilities.at("appHistory").mechanism, "App history is not collected in this process");
  for (std::size_t i = 0; i < 4; ++i) {
    const core::ProviderStatusRow& row = snapshot->providerStatus.at(i);
    EXPECT_EQ(row.state, core::ProviderState::kHealthy) << row.providerId << ": " << row.diagnostic;
  }
}

// On a crowded machine the child may get less than a core, so its share is held against the time that it did get.
TEST_F(RunningEngine, ABusyProcessShowsItsShareOfOneCore) {
  // The busy process starts first, so a snapshot that lists the idle one lists the busy one as
  // well.
  const StandInProcess busy(tests::StandInKind::kBusy), idle;
  SharedSnapshot last = AwaitProcess(idle.Key().pid);
  ASSERT_TRUE(last);
  const SharedSnapshot first = last;
  double core_ns = 0;
  ASSERT_TRUE(Await([&](const SystemSnapshot& next) {
    // The same snapshot can be offered again on a wake-up, and adding its share twice would
    // inflate the sum.
    if (next.sequence == last->sequence) return false;
    // The percentage is of the whole machine, so 25 percent of 4 processors is one core.
    // Multiplied by the time since the last snapshot it becomes core-nanoseconds, which are summed
    // until eight passes after the first.
    const double cores =
        FindProcess(next, busy.Key().pid)->cpuPercent.value.value_or(0) / 100 * next.logicalProcessorCount;
    core_ns += cores * static_cast<double>(next.steadyTimeNs - last->steadyTimeNs);
    // The condition only receives a reference, so a copy is kept for the next interval and for the
    // checks after the wait.
    last = std::make_shared<SystemSnapshot>(next);
    return next.sequence >= first->sequence + 8;
  }));

  const auto used_ns = [&](const SystemSnapshot& at) { return *FindProcess(at, busy.Key().pid)->cpuTime.value; };
  const auto span_ns = static_cast<double>(last->steadyTimeNs - first->steadyTimeNs);
  const double cores = core_ns / span_ns;
  // The average taken from the shown percentages must agree, within 0.15 of a core, with the
  // growth of the process's own processor time over the same span.
  EXPECT_NEAR(cores, static_cast<double>(used_ns(*last) - used_ns(*first)) / span_ns, 0.15);
  // Without this lower bound, two figures near zero would agree and prove nothing.
  EXPECT_GT(cores, 0.05);
  EXPECT_LT(cores, 1.2);
  EXPECT_EQ(FindProcess(*last, idle.Key().pid)->cpuPercent.status, ReadingStatus::kZero);
  RecordProperty("cores", std::to_string(cores));
}

TEST_F(RunningEngine, AProcessWithAWindowIsAnAppUntilItHangs) {
  const StandInProcess app(tests::StandInKind::kWindow), hung(tests::StandInKind::kHungWindow);
  // A window is not reported as hung at once, so the wait goes on until it is. The null check
  // covers passes that do not list the process yet. The healthy window is then judged in the same
  // snapshot, where one hung process must not affect another.
  const SharedSnapshot snapshot = Await([&](const SystemSnapshot& next) {
    const core::ProcessSnapshot* row = FindProcess(next, hung.Key().pid);
    return row && row->state == core::ProcessState::kNotResponding;
  });
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(FindProcess(*snapshot, app.Key().pid)->groupKind, core::ProcessGroupKind::kApp);
  EXPECT_NE(FindProcess(*snapshot, app.Key().pid)->state, core::ProcessState::kNotResponding);
}

TEST_F(RunningEngine, AKeyFromASnapshotActsOnThatProcessAndNoOther) {
  const StandInProcess child;
  const SharedSnapshot snapshot = AwaitProcess(child.Key().pid);
  ASSERT_TRUE(snapshot);
  const core::ProcessKey key = FindProcess(*snapshot, child.Key().pid)->key;
  const core::ActionDispatcher dispatcher(services_->ProcessResolver(), services_->ActionBackend());

  // The id is right but the start time is off by one, so this names a different process. The force
  // quit must find no target and leave the child alone; the steps after it need the child alive.
  EXPECT_EQ(dispatcher.Execute({core::ActionKind::kForceQuit, {key.pid, key.startTime + 1}}).status,
            core::ActionStatus::kTargetGone);
  EXPECT_EQ(services_->ReadProcessDetails(key).arguments.size(), 2u);
  EXPECT_EQ(dispatcher.Execute({core::ActionKind::kSetPriority, key, core::priority_level::kIdle}).status,
            core::ActionStatus::kOk);
  // The change is confirmed through a later snapshot, not just by the status returned. The row is
  // not checked for null, as the child is still running.
  EXPECT_TRUE(Await([&](const SystemSnapshot& next) {
    return FindProcess(next, key.pid)->priority.value == core::priority_level::kIdle;
  }));
  EXPECT_TRUE(child.IsRunning());
  // Ending the child comes last, because the earlier steps act on it while it runs.
  EXPECT_EQ(dispatcher.Execute({core::ActionKind::kEnd, key}).status, core::ActionStatus::kOk);
  EXPECT_TRUE(child.WaitForExit());
}

TEST(SamplingPass, JournalsItsPhasesUpToWhereItWasStopped) {
  const tests::TemporaryFolder folder;
  std::stop_source stop;
  core::SampleRequest request = Request(1);
  request.stopToken = stop.get_token();
  FakeInventories fake;
  WindowsPlatformServices services({}, fake.Readers());
  // Runs one pass between opening the journal and its clean exit line, and returns the file's
  // bytes. The reset makes the pass start without the sampling state of the one before.
  const auto journal_of_pass = [&](bool gives_snapshot) {
    StartupJournal::Open(folder / "journal.txt", "test");
    services.ResetSamplingState();
    EXPECT_EQ(services.Collect(request) != nullptr, gives_snapshot);
    StartupJournal::WriteExitClean();
    return tests::ReadBytes(folder / "journal.txt");
  };

  const std::string whole = journal_of_pass(true);
  // Counts the lines of an uninterrupted pass, so a phase that is added or removed changes this
  // number.
  EXPECT_EQ(std::ranges::count(whole, '\n'), 27 + 3);
  EXPECT_EQ(ParseStartupJournal(whole).lastPhase, "telemetrybuild");
  // The stop arrives from inside the pass, during the session read. The pass gives no snapshot,
  // and the journal's last phase is the one where it was stopped.
  fake.duringSessionRead = [&] { stop.request_stop(); };
  EXPECT_EQ(ParseStartupJournal(journal_of_pass(false)),
            (StartupJournalSummary{true, "test", "slowinventory", true, true}));
  // A stop cannot be taken back, so this pass has it from the start and writes no phase at all.
  EXPECT_EQ(journal_of_pass(false), "start test\nexit clean\n");
}

TEST(SamplingPass, CarriesInventoriesAndStartsRatesAfreshAfterAReset) {
  FakeInventories fake;
  fake.services.rows = {{.name = "Spooler"}};
  WindowsPlatformServices services({}, fake.Readers());
  std::uint64_t sequence = 0;
  SharedSnapshot snapshot;
  // The app list does not have to be there in the first pass, so passes are repeated until it
  // arrives. With at least 50 ms before each of up to 200 passes, the wait is at least 10 seconds
  // before giving up.
  do {
    Sleep(50);
    snapshot = services.Collect(Request(++sequence));
  } while (snapshot->installedApps->empty() && sequence < 200);
  EXPECT_EQ(snapshot->installedApps->size(), 1u);
  EXPECT_EQ(snapshot->appHistory->size(), 1u);
  EXPECT_EQ(snapshot->services->size(), 1u);
  EXPECT_TRUE(FindProcess(*snapshot, GetCurrentProcessId())->cpuPercent.value);

  const int reads_before = fake.serviceReads;
  services.ResetSamplingState();
  // The reset drops rate baselines, so processor shares are pending and network rates absent
  // again, while services are read once more in this very pass.
  const SharedSnapshot afresh = services.Collect(Request(++sequence));
  EXPECT_TRUE(core::IsSnapshotCoherent(*afresh));
  EXPECT_EQ(afresh->cpuBusyPct.status, ReadingStatus::kPending);
  EXPECT_EQ(FindProcess(*afresh, GetCurrentProcessId())->cpuPercent.status, ReadingStatus::kPending);
  EXPECT_FALSE(afresh->networkRxBytesPerSecond.value);
  EXPECT_EQ(fake.serviceReads, reads_before + 1);
  // Compares the pointers: the app list is carried over the reset as the same object, not read or
  // copied again.
  EXPECT_EQ(afresh->installedApps, snapshot->installedApps);
}

TEST(SamplingPass, TheScreensaversFormReadsNeitherAppList) {
  FakeInventories fake;
  WindowsPlatformServices services(kScreensaverServices, fake.Readers());
  SharedSnapshot snapshot;
  for (std::uint64_t sequence = 1; sequence <= 3; ++sequence) snapshot = services.Collect(Request(sequence));
  Sleep(200);  // for a read that a pass might have started
  EXPECT_EQ(fake.appListReads, 0);
  // The lists are empty but not null, so they can be used without a check.
  EXPECT_TRUE(snapshot->installedApps->empty() && snapshot->appHistory->empty());
  EXPECT_EQ(snapshot->capabilities.at("installedApps"),
            (core::CapabilityEntry{core::Availability::kUnavailable,
                                   "Installed applications are not collected in this process"}));
}

TEST(SamplingPass, ListsProcessesWithoutTheNativeQueryAndSaysSo) {
  // The two ways to lose the query: a function that refuses access, and no function at all.
  platform::NtQuerySystemInformationCall* const refused_or_missing[] = {
      [](ULONG, void*, ULONG, ULONG*) { return platform::kStatusAccessDenied; }, nullptr};
  for (platform::NtQuerySystemInformationCall* const query : refused_or_missing) {
    FakeInventories fake;
    WindowsPlatformServices services({}, fake.Readers(), query);
    // Two passes on the same services show that the fallback holds beyond the first pass. It must
    // say so in the provider status, in the capabilities and in the provenance of the processor
    // share.
    for (std::uint64_t sequence : {2, 3}) {
      const SharedSnapshot snapshot = services.Collect(Request(sequence));
      EXPECT_TRUE(core::IsSnapshotCoherent(*snapshot));
      EXPECT_EQ(snapshot->providerStatus.at(0).state, core::ProviderState::kDegraded);
      EXPECT_EQ(snapshot->capabilities.at("process.telemetry").availability, core::Availability::kLimited);
      EXPECT_EQ(services.DescribeCapabilities().at("process.telemetry").availability, core::Availability::kLimited);
      const core::ProcessSnapshot* self = FindProcess(*snapshot, GetCurrentProcessId());
      ASSERT_TRUE(self);
      EXPECT_EQ(self->cpuPercent.provenance.flag, core::ProvenanceFlag::kSecondary);
    }
  }
}

TEST(SamplingPass, ProbesDisksInEveryPassOnlyForExactlyOne) {
  constexpr wchar_t kSwitch[] = L"ZORV_ENABLE_WINDOWS_PHYSICAL_DISK_PROBES";
  const auto services = CreatePlatformServices({.collectAppHistory = false});
  std::uint64_t sequence = 1;
  // The same services object sees all four values, so the variable has to be looked up in each
  // pass. Starting with the one that counts would expose a switch that stays on: 01, 1 with a
  // space, and true must all turn it off again.
  for (const std::wstring value : {L"1", L"01", L"1 ", L"true"}) {
    SetEnvironmentVariableW(kSwitch, value.c_str());
    const SharedSnapshot snapshot = services->SnapshotSource().Collect(Request(++sequence));
    EXPECT_TRUE(core::IsSnapshotCoherent(*snapshot));
    EXPECT_EQ(snapshot->capabilities.at("storage.smart").mechanism.starts_with("Diagnostic opt-in"), value == L"1");
  }
  // A null value deletes the variable, so tests that run later in this process do not inherit it.
  SetEnvironmentVariableW(kSwitch, nullptr);
}

}  // namespace
}  // namespace zorv::providers
