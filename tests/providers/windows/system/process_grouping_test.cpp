/*
 * Groups hand-made process entries and checks the key, name and kind written back into them. An
 * entry joins the nearest process above it that owns a window, found by following parent ids.
 * Window owners are given as full keys, so an id with another start time does not match.
 */
#include "providers/windows/system/process_grouping.h"

#include <gtest/gtest.h>

namespace zorv::providers {
namespace {

using core::ProcessGroupKind;

ProcessInventoryEntry Entry(std::uint32_t pid, std::uint64_t start, std::uint32_t parent, std::string name = "child",
                            std::optional<std::uint32_t> session = 1) {
  return {{.key = {pid, start}, .parentProcessId = parent, .name = std::move(name), .sessionId = session}};
}

TEST(ProcessGrouping, DescendantsJoinTheNearestWindowOwner) {
  std::vector entries = {Entry(10, 100, 0, "Shell.EXE"), Entry(11, 101, 10),         Entry(12, 102, 11, "x", {}),
                         Entry(20, 200, 11, ""),         Entry(21, 201, 20, "x", 2), Entry(30, 99, 10)};
  // Process 30 started at 99, so the window key {30, 1} is not its own. It is also older than
  // parent 10, started at 100, so it cannot be that one's child.
  ASSERT_TRUE(GroupProcesses(entries, {{10, 100}, {20, 200}, {30, 1}}, {}));

  // The session comes from the entry itself, while name and start time come from the window owner.
  // An owner without a name is written as its id, as in pid-20. The key is in lower case, but the
  // group name keeps its capitals.
  const char* const keys[] = {"session-1:shell.exe:100", "session-1:shell.exe:100", "session-unknown:shell.exe:100",
                              "session-1:pid-20:200",    "session-2:pid-20:200",    ""};
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].snapshot.groupKey, keys[i]);
  EXPECT_EQ(entries[2].snapshot.groupName, "Shell.EXE");
  EXPECT_EQ(entries[2].snapshot.groupKind, ProcessGroupKind::kApp);
  EXPECT_EQ(entries[5].snapshot.groupKind, ProcessGroupKind::kBackground) << "older than its supposed parent";
}

TEST(ProcessGrouping, CyclesAndLongChainsEnd) {
  std::vector entries = {Entry(1, 5, 2), Entry(2, 5, 1), Entry(3, 6, 1, "x", 0)};
  // Each process names the one before it as its parent, and only depth 0 owns a window. Depth 63
  // still reaches it, while depth 64 is one step too far. All start at 10, so an equal start time
  // does not rule out a parent.
  for (std::uint32_t depth = 0; depth <= 64; ++depth) entries.push_back(Entry(100 + depth, 10, 99 + depth));
  ASSERT_TRUE(GroupProcesses(entries, {{100, 10}}, {}));
  EXPECT_EQ(entries[0].snapshot.groupKind, ProcessGroupKind::kBackground);
  EXPECT_EQ(entries[2].snapshot.groupKind, ProcessGroupKind::kWindows);
  EXPECT_EQ(entries[3 + 63].snapshot.groupKind, ProcessGroupKind::kApp);
  EXPECT_EQ(entries[3 + 64].snapshot.groupKind, ProcessGroupKind::kBackground);

  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(GroupProcesses(entries, {}, {.stopToken = stop.get_token()}));
}

TEST(ProcessGrouping, RecognisesWindowsByAccountOrFolder) {
  // The account's authority must stand at the very start and be followed by a backslash. A path
  // must lead to something inside the system folder; drive and letter case do not matter.
  const std::tuple<const char*, const char*, bool> cases[] = {{"NT AUTHORITY\\SYSTEM", "", true},
                                                              {"Window Manager\\DWM-1", "", true},
                                                              {"Font Driver Host\\UMFD-0", "", true},
                                                              {"NT AUTHORITY", "", false},
                                                              {"PC\\nt authority\\x", "", false},
                                                              {"PC\\ada", "D:\\WINDOWS\\SysWOW64\\a.exe", true},
                                                              {"PC\\ada", "C:\\Windows\\System32\\a.exe", true},
                                                              {"PC\\ada", "C:\\Windows\\System32", false}};
  for (const auto& [user, path, expected] : cases) {
    EXPECT_EQ(IsWindowsProcess({.imagePath = path, .userName = user}), expected) << user << " " << path;
  }
}

}  // namespace
}  // namespace zorv::providers
