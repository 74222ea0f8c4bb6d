/*
 * Checks the listing of disk volumes, their rates and the reading of Windows string lists.
 * FakeDriveSource serves the roots, names and device replies held in FakeDrives, and a
 * LogicalVolumeReader turns them into devices, one pass at a time. The reader keeps the previous
 * counters, the bus type and a series index between passes, so rates need two passes. Reading the
 * counters also switches them on in the device, which is why the fake counts what is switched on
 * and off.
 */
#include "providers/windows/system/logical_volumes.h"

#include <gtest/gtest.h>

#include "core/model/clock.h"
#include "tests/providers/windows/system/record_bytes.h"

namespace zorv::providers {
namespace {

using core::ReadingStatus;
using platform::DiskPerformanceCounters;
using platform::StringListStatus;
using tests::RecordBytes;
using namespace std::literals;

struct FakeVolume {
  std::uint32_t bus = 17;
  DriveFacts facts{.totalBytes = 1000, .freeBytes = 400};
  DiskPerformanceCounters counters;
  std::uint32_t countersError = 0;
  // The balance of counter reads and switch-offs. A reader that pairs each repeated read with a
  // switch-off keeps it at 1 while it follows the volume.
  int enables = 0, busQueries = 0;

  RecordBytes Answer(std::uint32_t code) {
    if (code == platform::kIoctlDiskPerformanceOff) --enables;
    if (code == 0x2D1400) {
      ++busQueries;
      return RecordBytes(40).Put(28, bus);
    }
    if (code != platform::kIoctlDiskPerformance) return RecordBytes();
    ++enables;
    RecordBytes record = RecordBytes(88).Put(0, counters.bytesRead).Put(8, counters.bytesWritten);
    record.Put(16, counters.readTime).Put(24, counters.writeTime).Put(32, counters.idleTime);
    record.Put<std::uint32_t>(40, counters.readCount).Put<std::uint32_t>(44, counters.writeCount);
    return record.Put(56, counters.queryTime);
  }
};

struct FakeDrives {
  StringListStatus status = StringListStatus::kOk;
  std::map<std::wstring, std::wstring> volumeOfRoot = {{L"C:\\", L"Vol1"}};
  std::map<std::wstring, FakeVolume> volumes;
};

class FakeDriveSource final : public IDriveSource {
 public:
  explicit FakeDriveSource(FakeDrives& drives) : drives_(drives) {}

  platform::StringListResult Roots(const std::stop_token&) override {
    platform::StringListResult roots{drives_.status};
    for (const auto& [root, volume] : drives_.volumeOfRoot) roots.strings.push_back(root);
    return roots;
  }
  std::wstring VolumeName(const std::wstring& root) override {
    const std::wstring& name = drives_.volumeOfRoot.at(root);
    // A volume name ends in a backslash, but Open looks the device up without it, so the reader
    // must strip it.
    return name.empty() ? name : name + L'\\';
  }
  DriveFacts Describe(const std::wstring& root) override {
    return drives_.volumes[drives_.volumeOfRoot.at(root)].facts;
  }
  platform::OpenedDevice Open(const std::wstring& path) override {
    return {[&volume = drives_.volumes[path]](std::uint32_t code, core::ByteSpan, std::span<std::byte> output) {
      // A failed read returns before Answer is called, so it doesn't add to the count of
      // switched-on counters.
      if (code == platform::kIoctlDiskPerformance && volume.countersError) {
        return platform::DeviceReply{volume.countersError};
      }
      const RecordBytes answer = volume.Answer(code);
      std::ranges::copy(answer.Bytes(), output.begin());
      return platform::DeviceReply{.size = answer.Size()};
    }};
  }

 private:
  FakeDrives& drives_;
};

class LogicalVolumes : public testing::Test {
 protected:
  // Each pass claims that two seconds have gone by, so rates are half the difference of the
  // counters.
  DiskDeviceReadResult Pass() { return reader_.ReadDiskDevices({.elapsedNs = 2 * core::kNsPerSecond}, 1); }
  core::DeviceSnapshot First() { return Pass().devices.at(0); }

  FakeDrives drives_;
  // Stays valid when tests add volumes, because std::map does not move its elements.
  FakeVolume& system_ = drives_.volumes[L"Vol1"];
  LogicalVolumeReader reader_{std::make_unique<FakeDriveSource>(drives_)};
};

TEST_F(LogicalVolumes, ListsEachRealVolumeOnce) {
  // D: leads to the same volume as C: and is dropped, as is N:, which has no volume name. F: is
  // left out for its bus type of 15.
  drives_.volumeOfRoot.insert({{L"D:\\", L"Vol1"}, {L"E:\\", L"Stick"}, {L"F:\\", L"Image"}, {L"N:\\", L""}});
  drives_.volumes[L"Stick"] = {.bus = 7, .facts = {.capacityError = 5}};
  drives_.volumes[L"Image"].bus = 15;
  Pass();
  const DiskDeviceReadResult result = Pass();

  ASSERT_EQ(result.devices.size(), 2u);
  const auto &disk = result.devices[0], &stick = result.devices[1];
  EXPECT_EQ(disk.name, "C:\\");
  EXPECT_EQ(disk.series.key, "vol1\\");
  EXPECT_EQ(disk.usedBytes.value, 600u);
  EXPECT_EQ(disk.storage.mediaType.value, "NVMe");
  EXPECT_EQ(stick.storage.mediaType.value, "USB");
  EXPECT_EQ(stick.capacityBytes.status, ReadingStatus::kAccessDenied);
  EXPECT_EQ(stick.readRate.status, ReadingStatus::kNotApplicable);
  // The counters of a USB volume are never asked for, so its rate is not applicable instead of
  // pending.
  EXPECT_EQ(drives_.volumes[L"Stick"].enables, 0);
  // Two passes, one query: the bus type is remembered.
  EXPECT_EQ(system_.busQueries, 1);
}

TEST_F(LogicalVolumes, RatesNeedTwoReadingsThatDidNotGoBackwards) {
  system_.counters = {.bytesRead = 100};
  const auto first = First();
  EXPECT_EQ(first.storage.readBytesTotal.value, 100u);
  EXPECT_EQ(first.readRate.status, ReadingStatus::kPending);

  system_.counters = {.bytesRead = 500,
                      .bytesWritten = 60,
                      .readCount = 3,
                      .writeCount = 1,
                      .readTime = 50'000,
                      .writeTime = 30'000,
                      .idleTime = 750,
                      .queryTime = 1000};
  // Over two seconds, 400 bytes read give 200 per second and 60 written give 30. Idle for 750 of
  // 1000 units leaves 25 percent in use. The service time of 80,000 units of 100 ns over 4
  // operations is 20,000 each, or 2 ms.
  const auto second = First();
  EXPECT_EQ(second.readRate.value, 200);
  EXPECT_EQ(second.writeRate.value, 30);
  EXPECT_EQ(second.utilizationPct.value, 25);
  EXPECT_EQ(second.storage.averageResponseTimeMs.value, 2);

  // One counter falling from 1 to 0 voids all rates of that pass. The lower reading becomes the
  // new base, so the next pass, with nothing changed, shows zero.
  system_.counters.writeCount = 0;
  EXPECT_EQ(First().readRate.status, ReadingStatus::kPending);
  EXPECT_EQ(First().utilizationPct.status, ReadingStatus::kZero);
}

TEST_F(LogicalVolumes, NeverLeavesTheCountersSwitchedOn) {
  const std::function<void()> endings[] = {[&] { reader_.Reset(); },
                                           [&] {
                                             drives_.status = StringListStatus::kMalformed;
                                             EXPECT_EQ(Pass().error, 13);
                                           },
                                           [&] {
                                             system_.countersError = 1314;
                                             EXPECT_EQ(First().readRate.status, ReadingStatus::kAccessDenied);
                                           },
                                           [&] {
                                             // This read succeeds and so switches the counters on
                                             // once more before its values are found impossible;
                                             // both must be undone.
                                             system_.counters.idleTime = UINT64_MAX;
                                             EXPECT_EQ(First().readRate.status, ReadingStatus::kFailed);
                                           },
                                           [&] {
                                             // Must stay the last ending: it removes the root,
                                             // which the loop doesn't put back.
                                             drives_.volumeOfRoot.clear();
                                             EXPECT_EQ(Pass().message, "Logical-drive inventory refreshed (empty)");
                                           }};
  for (const auto& end : endings) {
    drives_.status = StringListStatus::kOk;
    system_ = {};
    EXPECT_EQ(First().readRate.status, ReadingStatus::kPending);
    Pass();
    // The index is still 1 in each round, so a reset, a broken list or failed counters don't start
    // a new series; just the volume's absence does.
    EXPECT_EQ(First().series.index, 1u);
    EXPECT_EQ(system_.enables, 1);
    end();
    EXPECT_EQ(system_.enables, 0);
  }
  drives_.volumeOfRoot[L"C:\\"] = L"Vol1";
  EXPECT_EQ(First().series.index, 2u) << "a volume that comes back starts a new series";
}

TEST(DiskActivity, UsesServiceTimeWithoutAnIdleTimeAndRefusesContradictions) {
  // Without idle time, 10 + 30 of 100 units give 40 percent. More service or idle time than time
  // passed is refused, and so are an operation that took no time and bytes moved while no time
  // passed.
  const std::pair<DiskPerformanceCounters, std::optional<double>> cases[] = {
      {{.readCount = 1, .readTime = 10, .writeTime = 30, .queryTime = 100}, 40},
      {{.queryTime = 100}, 0},
      {{.readCount = 1, .readTime = 101, .queryTime = 100}, std::nullopt},
      {{.readCount = 1, .queryTime = 100}, std::nullopt},
      {{.idleTime = 101, .queryTime = 100}, std::nullopt},
      {{.bytesWritten = 1}, std::nullopt}};
  for (const auto& test : cases) EXPECT_EQ(platform::DiskActivityPercent({}, test.first), test.second) << &test - cases;
  EXPECT_FALSE(platform::DiskCountersWentBackwards({.queryTime = 1}, {.queryTime = UINT64_MAX}));
}

// Each call sees the next of `lists`, and the last from then on.
platform::StringListResult ReadChangingList(std::vector<std::wstring> lists) {
  std::size_t calls = 0;
  return platform::ReadDoubleNulStringList([&](std::span<wchar_t> buffer) -> std::uint64_t {
    const std::wstring& list = lists[std::min(calls++, lists.size() - 1)];
    // Like the Windows calls, it returns the size needed, with both end marks, if the buffer is
    // too small, and on success the length without the last one.
    if (buffer.size() < list.size()) return list.size();
    std::ranges::copy(list, buffer.begin());
    return list.size() - 1;
  });
}

TEST(DoubleNulStringList, RetriesAGrowingListAndRefusesABrokenOne) {
  // The list grows after its size was asked, so the buffer made for 3 characters is too small for
  // 5 and the read must be repeated. The s suffix keeps the embedded nulls, at which a plain
  // literal would be cut.
  EXPECT_EQ(ReadChangingList({L"C\0\0"s, L"C\0D\0\0"s}).strings, (std::vector{L"C"s, L"D"s}));
  // An empty string inside the list would hide what follows it, so this is refused rather than
  // read as just C.
  EXPECT_EQ(ReadChangingList({L"C\0\0D\0\0"s}).status, StringListStatus::kMalformed);
  EXPECT_EQ(ReadChangingList({L"CD\0"s}).status, StringListStatus::kMalformed);
  EXPECT_EQ(ReadChangingList({std::wstring(4095, L'C') + L"\0\0"s}).status, StringListStatus::kFailed);
  // A list that grows at each call must not be chased for ever. It stops growing at the fifth, so
  // the failure shows that the reader gave up by then.
  EXPECT_EQ(ReadChangingList({L"1\0\0"s, L"12\0\0"s, L"123\0\0"s, L"1234\0\0"s, L"12345\0\0"s}).status,
            StringListStatus::kFailed);
}

}  // namespace
}  // namespace zorv::providers
