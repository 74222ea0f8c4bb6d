/*
 * Checks the facts derived about Windows and its last start: product name and build, fast startup,
 * and how the previous session ended. The last is found by ShutdownLogScan, which is fed chunks of
 * event records, newest first, until Feed returns false or the chunks run out; Verdict then gives
 * the answer, or nothing if the log didn't settle it.
 */
#include "providers/windows/system/boot_facts.h"

#include <gtest/gtest.h>

#include "tests/providers/windows/system/record_bytes.h"

namespace zorv::providers {
namespace {

using tests::RecordBytes;

constexpr std::uint32_t kBoot = 1'700'000'000;

RecordBytes Event(std::uint32_t id, std::u16string_view source, std::uint32_t time = kBoot + 5) {
  // The record's length is at byte 0, its time at 12, the event id at 20 and the source name at
  // 56.
  return RecordBytes(128).Put<std::uint32_t>(0, 128).Put(12, time).Put(20, id).PutText(56, source);
}

TEST(BootFacts, NamesWindowsElevenAndItsBuild) {
  EXPECT_EQ(CorrectProductName("Windows 10 Pro", 22'000), "Windows 11 Pro");
  EXPECT_EQ(CorrectProductName("Windows 10 Pro", 19'045), "Windows 10 Pro");
  EXPECT_EQ(CorrectProductName("Windows Server 2025", 26'100), "Windows Server 2025");
  EXPECT_EQ(FormatBuildText("22631", 4317), "22631.4317");
  EXPECT_EQ(FormatBuildText("22631", std::nullopt), "22631");
  EXPECT_EQ(FormatBuildText("", 4317), "");
}

TEST(BootFacts, FastStartupNeedsHibernationAndThePolicyOnlyForcesItOn) {
  EXPECT_EQ(IsFastStartupOn({.hibernation = 0, .policy = 1}), false);
  EXPECT_EQ(IsFastStartupOn({.hibernation = 1, .policy = 1, .local = 0}), true);
  // A policy of 0 does not switch it off; the local setting decides then.
  EXPECT_EQ(IsFastStartupOn({.hibernation = 1, .policy = 0, .local = 1}), true);
  EXPECT_EQ(IsFastStartupOn({.local = 0}), false);
  // With hibernation unknown, a local 0 is enough for a no, but a local 1 is not enough for a yes.
  EXPECT_EQ(IsFastStartupOn({.local = 1}), std::nullopt);
}

TEST(BootFacts, TheLogTellsHowTheLastSessionEnded) {
  const RecordBytes power_loss = Event(41, u"Microsoft-Windows-Kernel-Power");
  // The low 16 bits of 0x400003E9 are 1001, the id used below; the upper bits and the letter case
  // of the source must not matter.
  const RecordBytes bugcheck = Event(0x400003E9, u"BUGCHECK");
  // 301 seconds before the boot is outside the window: such a record ends the search, and its own
  // bugcheck belongs to an earlier session. At 300 seconds the search would still go on.
  const RecordBytes long_before = Event(1001, u"BugCheck", kBoot - 301);
  const std::pair<std::vector<RecordBytes>, std::optional<std::string_view>> cases[] = {
      {{power_loss, bugcheck, power_loss}, kBugcheckShutdown},
      {{Event(0x80001778, u"EventLog"), long_before}, kUnexpectedShutdown},
      {{Event(1001, u"BugCheckers"), Event(41, u"Disk"), long_before}, kOrderlyShutdown},
      {{Event(1, u"Disk", kBoot - 300)}, std::nullopt},
      {{Event(1, u"Disk").Put(0, 55), bugcheck}, std::nullopt},
      {{RecordBytes(bugcheck).Put(0, 129)}, std::nullopt},
      {{RecordBytes(bugcheck).Put(0, 60)}, std::nullopt}};
  for (const auto& test : cases) {
    ShutdownLogScan scan(kBoot);
    for (const RecordBytes& chunk : test.first) {
      if (!scan.Feed(chunk)) break;
    }
    EXPECT_EQ(scan.Verdict(), test.second) << &test - cases;
  }

  ShutdownLogScan one_chunk(kBoot);
  // A bugcheck outranks the power loss before it and settles the matter, so Feed asks for no more.
  EXPECT_FALSE(one_chunk.Feed(Event(1, u"Disk").Append(power_loss).Append(bugcheck)));
  EXPECT_EQ(one_chunk.Verdict(), kBugcheckShutdown);
}

}  // namespace
}  // namespace zorv::providers
