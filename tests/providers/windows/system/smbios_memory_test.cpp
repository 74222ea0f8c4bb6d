/*
 * Builds firmware memory tables byte by byte and checks the summary made from them. Module lays
 * out one memory device with its strings, and Summarise puts an eight-byte header in front of a
 * list of structures and fills in the length once they are all there.
 */
#include "providers/windows/system/smbios_memory.h"

#include <gtest/gtest.h>

#include "tests/providers/windows/system/record_bytes.h"

namespace zorv::providers {
namespace {

using std::uint16_t, std::uint8_t;
using tests::RecordBytes;

constexpr uint8_t kDdr4 = 26, kDdr5 = 34, kUnlisted = 2;

RecordBytes Module(uint8_t type, uint16_t speed, uint16_t configured_speed, uint16_t size = 8192) {
  constexpr uint8_t kSodimm = 13;
  RecordBytes device = RecordBytes(34).Put<uint8_t>(0, 17).Put<uint8_t>(1, 34).Put(12, size).Put(14, kSodimm);
  // The literal's own terminator adds the second zero that closes the string set.
  return device.Put(18, type).Put(21, speed).Put(32, configured_speed).Put(34, std::to_array("A\0B\0"));
}

SmbiosMemorySummary Summarise(std::initializer_list<RecordBytes> structures) {
  RecordBytes table(8);
  for (const RecordBytes& structure : structures) table.Append(structure);
  return SummariseSmbiosMemory(table.Put<std::uint32_t>(4, table.Size() - 8));
}

TEST(SmbiosMemory, CountsSlotsAndTakesTheSlowestModule) {
  // The size of 0 marks an empty slot and 0xFFFF an unknown size, so neither module's speed of 1
  // counts. The second module runs at its configured 5600, the third falls back to 4800, and the
  // slowest wins.
  const auto summary = Summarise({Module(kDdr5, 1, 1, 0), Module(kDdr4, 6400, 5600), Module(kDdr4, 4800, 0),
                                  Module(kDdr5, 1, 1, 0xFFFF), Module(kUnlisted, 0xFFFF, 0xFFFF)});
  EXPECT_EQ(summary.totalSlots, 5u);
  EXPECT_EQ(summary.populatedSlots, 3u);
  EXPECT_EQ(summary.speed, 4'800'000'000u);
  EXPECT_EQ(summary.formFactor, "SODIMM");
  EXPECT_EQ(summary.memoryType, "DDR4");
  EXPECT_EQ(Summarise({Module(kDdr4, 0, 0), Module(kDdr5, 0, 0), Module(kDdr5, 0, 0)}).memoryType, "Mixed");
}

TEST(SmbiosMemory, ReadsNoFieldBeyondAShortStructure) {
  // A length of 15 still covers the form factor at 14 but not the type at 18, although its bytes
  // are there.
  const auto summary = Summarise({Module(kDdr4, 3200, 3200).Put<uint8_t>(1, 15)});
  EXPECT_EQ(summary.formFactor, "SODIMM");
  EXPECT_EQ(summary.memoryType, "");
  EXPECT_EQ(summary.speed, std::nullopt);
}

TEST(SmbiosMemory, StopsAtTheEndOfTheTableOrABadStructure) {
  const RecordBytes good = Module(kDdr4, 3200, 0);
  // An end marker, a length below the four-byte header, and one past the table: the second good
  // module is not reached.
  for (const auto [type, length] : {std::pair<uint8_t, uint8_t>{127, 4}, {17, 3}, {17, 200}}) {
    EXPECT_EQ(Summarise({good, RecordBytes(6).Put(0, type).Put(1, length), good}).totalSlots, 1u);
  }
  EXPECT_EQ(SummariseSmbiosMemory(RecordBytes(8).Put(4, UINT32_MAX).Append(good)).totalSlots, 1u);
  EXPECT_EQ(SummariseSmbiosMemory(RecordBytes(8).Append(good)).totalSlots, 0u);
  EXPECT_EQ(SummariseSmbiosMemory(RecordBytes(7)).totalSlots, 0u);
}

}  // namespace
}  // namespace zorv::providers
