/*
 * Checks how a snapshot becomes the list of devices shown, and how that list keeps its order and
 * selection. Rows are built from the snapshot first, sorted and optionally combined by kind; a
 * device list then takes them in, applies a saved order and finds the selected device again.
 * Orders travel as text with one device key per line. The same file also checks the simulated
 * provider states, which work on a snapshot rather than on rows.
 */
#include "host/history/device_list.h"

#include <gtest/gtest.h>

#include "core/model/printf.h"
#include "host/history/combined_devices.h"
#include "host/history/performance_devices.h"
#include "host/history/representative_devices.h"
#include "host/history/simulation.h"
#include "tests/host/history/small_snapshots.h"

namespace zorv::host {
namespace {

using namespace tests;
using enum core::DeviceKind;
using Rows = std::vector<core::DeviceSnapshot>;

// Turns combining off for the three kinds it covers, so that each device keeps its own row.
constexpr CombinedKinds kSeparate{false, false, false};

std::string Names(const Rows& rows) {
  std::string names;
  for (const core::DeviceSnapshot& row : rows) names += (names.empty() ? "" : ",") + row.name;
  return names;
}

// Passes an empty thermal reading; the power and thermals rows are appended all the same.
Rows Build(Rows devices, CombinedKinds combined) {
  return BuildPerformanceDevices(SnapshotAt(1, std::move(devices)), {}, combined);
}

Rows UnnamedAdapters(int count) {
  Rows rows;
  for (int i = 0; i < count; ++i) {
    // Each name is a bare identifier in braces, which counts as no name, and each adapter reads at
    // a rate of 10.
    rows.push_back(Device(kNetwork, core::Printf("{%dA4F09D3-6B21-4E7A-8C55-19D0E2B7F648}", i), {}, 10));
  }
  return rows;
}

TEST(PerformanceDevices, AreSortedByKindAndFoldedNameWithoutSilentNpus) {
  // The NPU without a reading is dropped, while a load of 0 keeps its row. Names compare as text,
  // so N10 comes before n2.
  const Rows devices = {Device(kNetwork, "n2"), Device(kNetwork, "N10"), Device(kNpu, "silent"), Device(kNpu, "npu", 0),
                        Device(kStorage, "d"),  Device(kGpu, "g"),       Device(kCpu, "c")};
  EXPECT_EQ(Names(Build(devices, kSeparate)), "c,g,npu,d,N10,n2,CPU Power,Thermals");
  // Only the two adapters merge; a single GPU or disk keeps its own name.
  EXPECT_EQ(Names(Build(devices, {true, true, true})), "c,g,npu,d,Network,CPU Power,Thermals");
}

TEST(PerformanceDevices, ManyUnnamedAdaptersLoseTheirRowsButNotTheirTraffic) {
  Rows adapters = UnnamedAdapters(7);
  adapters[1].networkDetails.connectionType = Text("Wi-Fi");
  adapters.push_back(Device(kNetwork, "~named", {}, 5));
  // Of the seven unnamed adapters four keep a row, numbered after the named one although "~" sorts
  // behind letters. The connection type replaces the word Network.
  EXPECT_EQ(Names(Build(adapters, kSeparate)), "~named,Network 1,Wi-Fi 2,Network 3,Network 4,CPU Power,Thermals");
  // The combined row still counts all eight: 7 * 10 + 5 = 75.
  EXPECT_EQ(Build(adapters, {})[0].readRate, Number(75));
  // Six unnamed adapters are few enough for each to keep its row.
  EXPECT_EQ(Build(UnnamedAdapters(6), kSeparate).at(5).name, "Network 6");
}

TEST(PerformanceDevices, PowerAndThermalsExplainThemselves) {
  core::SystemSnapshot snapshot;
  // Without devices, the power row is at index 0 and the thermals row at index 1.
  EXPECT_EQ(BuildPerformanceDevices(snapshot, {})[0].description, "CPU package");
  EXPECT_EQ(BuildPerformanceDevices(snapshot, {})[1].description, "Unavailable");
  snapshot.capabilities["cpu.package.telemetry"] = {core::Availability::kUnavailable, "No driver"};
  const Rows rows = BuildPerformanceDevices(snapshot, {41.5, core::HardwareDeviceClass::kSensors});
  EXPECT_EQ(rows[0].description,
            "Windows reports no CPU package temperature or power here. System Info shows why under Capabilities.");
  EXPECT_EQ(rows[1].description, "41.5 °C  ACPI thermal zone");
}

TEST(CombinedDevices, TakeTheBusiestLoadAndSumTheRest) {
  Rows gpus = {Device(kGpu, "a", 30, 10), Device(kGpu, "b", 70, 20)};
  // Two such values overflow 64 bits, so the sum must stop at the largest count.
  gpus[0].sharedMemoryBytes = gpus[1].sharedMemoryBytes = Count(UINT64_MAX - 1);
  gpus[0].engines = {{{}, "3d", 0, "First", Number(40)}, {{}, "copy", 0, "Copy", {}}};
  gpus[1].engines = {{{}, "3d", 0, "Second", Number(55)}};
  const core::DeviceSnapshot all = BuildCombinedDeviceRow(gpus, kGpu).value();
  EXPECT_EQ(all.series.key, "zorv.combined.GPU");
  EXPECT_EQ(all.utilizationPct, Number(70));
  EXPECT_EQ(all.readRate, Number(30));
  EXPECT_EQ(all.sharedMemoryBytes, Count(UINT64_MAX));
  EXPECT_EQ(all.capacityBytes.status, core::ReadingStatus::kUnsupported);
  // Engines of the same type and index merge: the first label stays and the higher load, 55, wins.
  // The copy engine has no reading and is left out.
  ASSERT_EQ(all.engines.size(), 1u);
  EXPECT_EQ(all.engines[0].label, "First");
  EXPECT_EQ(all.engines[0].utilization, Number(55));
  // 17 is the length of the combined key that follows it.
  EXPECT_EQ(GpuEngineSeriesKey(all.engines[0]).key, "zorv.gpu-engine.17:zorv.combined.GPU:3d:0");
}

TEST(RepresentativeDevices, PreferTheBusiestGpuAndTheRoutedAdapter) {
  Rows rows = {Device(kGpu, "unknown"), Device(kGpu, "idle", 0),           Device(kGpu, "idle too", 0),
               Device(kOther, "other"), Device(kNetwork, "busy", {}, 1e8), Device(kNetwork, "routed", {}, 1e3),
               Device(kCpu, "cpu"),     Device(kStorage, "first", 1),      Device(kStorage, "second", 99)};
  rows[5].networkDetails.isPrimary = core::MakeFlagReadingFromBool(true, {});
  // The result holds row indexes in ascending order. A GPU with a reading beats one without, and
  // the first wins a tie. The primary adapter beats the busier one, and the first disk is taken
  // whatever its load.
  EXPECT_EQ(RepresentativeDevices(rows), (std::vector<std::size_t>{1, 5, 6, 7}));
  // The tiles come in an order of their own and leave out the processor.
  EXPECT_EQ(SummaryTileDevices(rows), (std::vector<std::size_t>{5, 7, 1}));
}

class DeviceListTest : public testing::Test {
 protected:
  void Refresh(std::string_view order = "") { list_.RefreshPerformanceDevices(rows_, order); }
  // Removes a device from the source rows and refreshes at once, so the list must settle its
  // selection before the next check.
  void Unplug(std::string_view name) {
    std::erase_if(rows_, [&](const core::DeviceSnapshot& row) { return row.name == name; });
    Refresh();
  }

  Rows rows_ = {Device(kCpu, "c"),      Device(kMemory, "m"),   Device(kGpu, "g1"),    Device(kGpu, "g2"),
                Device(kStorage, "d1"), Device(kStorage, "d2"), Device(kNetwork, "n1")};
  DeviceList list_;
};

TEST_F(DeviceListTest, OrdersByDefaultOrAsSaved) {
  Refresh();
  // The first device of each kind leads; the further disks and GPUs follow after that.
  EXPECT_EQ(Names(list_.Rows()), "c,m,g1,d1,n1,d2,g2");
  // A move to the same place changes nothing and says so.
  EXPECT_FALSE(list_.MoveRow(2, 2));
  ASSERT_TRUE(list_.MoveRow(0, 2));
  Refresh(list_.OrderText());
  EXPECT_EQ(Names(list_.Rows()), "m,g1,c,d1,n1,d2,g2");
  // The processor was selected at index 0, and the selection moved along with it.
  EXPECT_EQ(list_.SelectedIndex(), 2u);
  // Empty lines, unknown devices and repeats are skipped. Lines end at the line feed alone, so
  // "disk:d2" with its carriage return matches no device, and d2 comes with the unlisted rows.
  Refresh("memory:m\n\ndisk:gone\ndisk:d2\r\ncpu:c\nmemory:m");
  EXPECT_EQ(Names(list_.Rows()), "m,c,g1,g2,d1,d2,n1");
}

// An order saved by a run that this list did not see: the moved row goes after its new neighbour, the rest stays.
TEST(SavedDeviceOrder, TakesOneMovedRowAndKeepsTheRest) {
  const std::string_view shown = "cpu:c\nmemory:m\ngpu:g\ndisk:d";  // after the move
  const struct {
    std::string_view saved;
    // The index of the moved row in the order shown, so 2 is gpu:g. The 4 in the last case is past
    // the end and leaves the saved text as it was.
    std::size_t moved;
    std::string_view expected;
  } cases[] = {
      {"disk:gone\nmemory:m\ncpu:c", 2, "disk:gone\nmemory:m\ngpu:g\ncpu:c"},  // after its neighbour there
      {"disk:gone\ngpu:g\nmemory:m\ncpu:c", 2, "disk:gone\nmemory:m\ngpu:g\ncpu:c"},
      {"disk:gone\nmemory:m", 0, "cpu:c\ndisk:gone\nmemory:m"},  // first, with nothing before it
      {"disk:gone\ngpu:g", 1, "memory:m\ndisk:gone\ngpu:g"},     // nothing before it is named either
      {"", 3, shown},
      {"disk:gone", 4, "disk:gone"},
  };
  for (const auto& test : cases) {
    // Entries of absent devices, such as disk:gone, must survive the move. An old entry of the
    // moved row is taken out before the new one goes in, so it never appears twice.
    EXPECT_EQ(MoveInSavedOrder(test.saved, shown, test.moved), test.expected) << test.saved << " " << test.moved;
  }
}

TEST_F(DeviceListTest, SelectionFollowsIdentityThenKind) {
  Refresh();
  // Index 6 is g2, the last row of the default order.
  list_.SelectPerformanceDevice(6);
  // A new series index does not make g2 another device; the selection still finds it.
  rows_[3].series.index = 9;
  Unplug("m");
  EXPECT_EQ(list_.Selected()->name, "g2");
  Unplug("g2");
  // With g2 gone, another device of the same kind takes over; once no GPU is left, the first row
  // does.
  EXPECT_EQ(list_.Selected()->name, "g1");
  Unplug("g1");
  EXPECT_EQ(list_.Selected()->name, "c");
}

TEST_F(DeviceListTest, TheStartKindWaitsForItsDeviceAndSelectsItOnce) {
  list_.SetStartDeviceKind(kNpu);
  // No NPU is present yet, so the wish stays pending until a refresh brings one.
  Refresh();
  rows_.push_back(Device(kNpu, "npu"));
  Refresh();
  EXPECT_EQ(list_.Selected()->name, "npu");
  list_.SelectPerformanceDevice(1);
  // The start kind has been used up, so this refresh must not take the selection back from the
  // user.
  Refresh();
  EXPECT_EQ(list_.Selected()->name, "m");
  list_.SetHarnessDeviceKind(kStorage);
  Refresh();
  EXPECT_EQ(list_.Selected()->name, "d1");
}

TEST_F(DeviceListTest, UpdatesInPlaceOnlyForTheSameDevices) {
  Refresh();
  rows_[3].utilizationPct = Number(5);
  ASSERT_TRUE(list_.UpdatePerformanceDevicesInPlace(rows_));
  // Source row 3 is the last row on display: values go to rows by identity, not by position.
  EXPECT_EQ(list_.Rows().back().utilizationPct, Number(5));

  rows_[0].utilizationPct = Number(7);
  // A changed name needs a full refresh, and so does a device that occurs twice, as below.
  rows_[3].name = "renamed";
  EXPECT_FALSE(list_.UpdatePerformanceDevicesInPlace(rows_));
  rows_[3] = rows_[2];
  EXPECT_FALSE(list_.UpdatePerformanceDevicesInPlace(rows_));
  // Row 0 had a valid new load, but a refused update must leave the whole list untouched.
  EXPECT_EQ(list_.Rows()[0].utilizationPct, Number({}));
}

TEST(SimulateProviderHealth, ChangesACopy) {
  using enum ProviderHealthSimulation;
  const auto published = core::MakeSystemSnapshot();
  // With no provider rows there is nothing to alter, and none are made up.
  EXPECT_TRUE(SimulateProviderHealth(published, kMixed)->providerStatus.empty());
  published->providerStatus.resize(3, {.state = core::ProviderState::kRestarting});
  // When switched off, it hands back the very snapshot it was given.
  EXPECT_EQ(SimulateProviderHealth(published, kOff), published);

  const std::pair<ProviderHealthSimulation, const char*> cases[] = {
      {kHealthy, "000"}, {kDegraded, "331"}, {kUnavailable, "332"}, {kMixed, "312"}};
  for (const auto& [mode, expected] : cases) {
    const core::SharedSnapshot simulated = SimulateProviderHealth(published, mode);
    std::string states;
    // Appends each provider's state as its enum number, so a string such as "312" gives the three
    // rows in order.
    for (const auto& row : simulated->providerStatus) states += std::to_string(static_cast<int>(row.state));
    EXPECT_EQ(states, expected);
  }
}

}  // namespace
}  // namespace zorv::host
