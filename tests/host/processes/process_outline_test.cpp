/*
 * Builds a small family of processes and checks how it is turned into sections, trees and table
 * rows. The fixture's tree state is brought up to date with a family before an outline is made
 * from it, and BuildProcessRows then turns the outline into rows. Expanding and collapsing change
 * that shared state, so the order of steps within a test matters. The expected strings give the
 * app, background and Windows sections in that order, each closed by a bar.
 */
#include "host/pages/processes/process_outline.h"

#include <gtest/gtest.h>

#include <tuple>

#include "host/actions/process_trees.h"
#include "host/pages/processes/process_rows.h"
#include "tests/support/shell/reused_rows.h"

namespace zorv::tests {
namespace {

using namespace host;
using enum core::ProcessGroupKind;

// Keys and parent keys both get start time 1, so a parent is found when its pid is in the list.
// Parent 0 matches none and makes a root.
core::ProcessSnapshot Process(std::uint32_t pid, std::uint32_t parent, const char* name,
                              core::ProcessGroupKind kind = kBackground, const char* app = "") {
  return {.key = {pid, 1}, .parentKey = core::ProcessKey{parent, 1}, .name = name, .groupKind = kind, .groupKey = app};
}

class Outline : public testing::Test {
 protected:
  // A dot for each level of depth, and the number of processes that a row totals.
  std::string Listed(const OutlineOptions& options = {}) {
    tree_.UpdateTreeNodeState(family_);
    std::string text;
    for (const auto& section : OutlineProcesses(family_, {}, tree_, options)) {
      for (const OutlineEntry& entry : section) {
        text += std::string(entry.depth, '.') + entry.process->name;
        text += entry.totalled.empty() ? " " : std::to_string(entry.totalled.size()) + " ";
      }
      text += "|";
    }
    return text;
  }

  const core::ProcessKey shell_{10, 1};
  // P holds b and a, b holds c, and main belongs to an app though its parent is P. x and y name
  // each other as parent, a cycle that a plain walk up the parents would never leave.
  const std::vector<core::ProcessSnapshot> processes_ = {Process(10, 0, "shell"),
                                                         Process(11, 10, "P"),
                                                         Process(12, 11, "b"),
                                                         Process(13, 11, "a"),
                                                         Process(14, 12, "c"),
                                                         Process(20, 11, "main", kApp, "app"),
                                                         Process(21, 20, "aid", kApp, "app"),
                                                         Process(30, 31, "x", kWindows),
                                                         Process(31, 30, "y", kWindows)};
  const ProcessFamily family_{processes_, shell_};
  ProcessTreeState tree_;
  const ProcessRowContext context_ = {.smoothedCpu = [](const core::ProcessKey&) { return std::nullopt; },
                                      .icon = [](const core::ProcessSnapshot&) { return HICON(); },
                                      .exitTick = [](const core::ProcessKey& key) { return key.pid * 1000ull; }};
};

TEST_F(Outline, StartsCollapsedExceptForWindowsAndSurvivesACycle) {
  // P4 counts P, a, b and c, but not main, which is in the app section. P is a child of the shell,
  // yet stands beside it and not below it. The cycle is cut at x, so x and y are listed once each.
  EXPECT_EQ(Listed(), "main2 |P4 shell |x .y |");
  tree_.ExpandAllProcessTreeNodes(family_, true);
  // Once opened, the app's heading main2 lists both of its processes by name, the main one
  // included.
  EXPECT_EQ(Listed(), "main2 .aid .main |P .a .b ..c shell |x .y |");
  // With b hidden, its child c moves up to the top level instead of vanishing with it.
  EXPECT_EQ(Listed({.hiddenPid = 12}), "main2 .aid .main |c P .a shell |x .y |");
  tree_.ExpandAllProcessTreeNodes(family_, false);
  EXPECT_EQ(Listed(), "main2 |P4 shell |x2 |");
}

TEST_F(Outline, ASearchIsFlatAndKeepsTheFollowedProcessWithItsAncestors) {
  // Both names match whatever their case, and neither is nested or totalled.
  EXPECT_EQ(Listed({.search = SearchText(L"AI")}), "aid main |||");
  // P is process 11. The followed c is kept together with its parent b, although neither matches,
  // while the shell above P is not.
  EXPECT_EQ(Listed({.search = SearchText(L"11"), .followed = core::ProcessKey{14, 1}}), "|b c P ||");
}

TEST_F(Outline, TreesAreEndedChildrenFirstSparingOurselvesAndTheShellsChildren) {
  const auto expand = [&](std::vector<core::ProcessKey> roots) {
    std::vector<std::uint32_t> pids;
    // The 20 is the pid that stands for our own process here.
    for (const core::ProcessKey& key : ExpandToProcessTrees(processes_, roots, 20, shell_)) pids.push_back(key.pid);
    return pids;
  };
  // 12 lies inside the tree of 11 and is listed once. 20 is left out, yet its child 21 is still
  // ended, and each parent comes after its children.
  EXPECT_EQ(expand({{11, 1}, {12, 1}}), (std::vector<std::uint32_t>{14, 12, 13, 21, 11}));
  // The shell is ended without its child 11, and the cycle of 30 and 31 yields each of them once.
  EXPECT_EQ(expand({shell_, {30, 1}}), (std::vector<std::uint32_t>{10, 31, 30}));
}

TEST(OutlineOrder, NamesGoInOrderWhateverTheirCaseOrScript) {
  const std::vector<core::ProcessSnapshot> processes = {
      Process(1, 0, "Éz"), Process(2, 0, "b"), Process(3, 0, "éclair"), Process(4, 0, "A"), Process(5, 0, "B")};
  const ProcessFamily family(processes, std::nullopt);
  const ProcessOutline outline = OutlineProcesses(family, {}, ProcessTreeState(), {.tree = false});
  std::string names;
  for (const OutlineEntry& entry : outline[1]) {
    names += entry.process->name + " ";
  }
  // Plain byte order would put B before b and Éz before éclair. With case ignored, b, which is
  // earlier in the list, precedes B, and c before z decides between the accented names.
  EXPECT_EQ(names, "A b B éclair Éz ");
}

// Ties references to the row's fields, so the row must outlive the result. A field that is not
// named here is not compared.
auto Fields(const DisplayRow& row) {
  return std::tie(row.key, row.cells, row.process, row.processes, row.isSectionHeader, row.session, row.serviceName,
                  row.startupItem, row.heatValues, row.sortValues, row.cpuText, row.memoryText, row.icon, row.glyphKind,
                  row.glyphAsDot, row.isActionRow, row.hasChildren, row.expanded, row.depth, row.exited,
                  row.exitedAtTick);
}

TEST_F(Outline, RowsBuiltInTheRowsOfAnotherRefreshAreTheRowsBuiltAfresh) {
  std::vector<core::ProcessSnapshot> varied = processes_;
  // Differing statuses and text lengths leave different remains in the reused rows, so a cell that
  // was not rewritten would show up.
  varied[2].userNameStatus = core::ReadingStatus::kStale;
  varied[3].imagePathStatus = core::ReadingStatus::kAccessDenied;
  varied[4].workingSet = {.value = 5'000'000, .status = core::ReadingStatus::kValue};
  for (std::size_t i = 0; i < varied.size(); ++i) {
    varied[i].userName = "MACHINE\\user number " + std::to_string(i);
    varied[i].imagePath = std::string(i * 7, 'p') + ".exe";
  }
  const ProcessFamily varied_family(varied, shell_);
  const core::ExitedProcessSnapshot gone[] = {{.process = Process(40, 0, "gone")}};
  // The reused rows are taken by value, so a const vector is copied and the caller can use it
  // again.
  const auto rows = [&](const ProcessFamily& family, std::vector<DisplayRow> reused = {}) {
    tree_.UpdateTreeNodeState(family);
    return BuildProcessRows(OutlineProcesses(family, gone, tree_, {}), context_, std::move(reused));
  };
  const auto same = [](const DisplayRow& a, const DisplayRow& b) { return Fields(a) == Fields(b); };
  const auto reused_as_fresh = [&](const ProcessFamily& family, const std::vector<DisplayRow>& reused) {
    // Both calls see the same tree state, which leaves the reused rows as the one difference
    // between them.
    return std::ranges::equal(rows(family, reused), rows(family), same);
  };

  const std::vector<DisplayRow> collapsed = rows(family_);
  tree_.ExpandAllProcessTreeNodes(family_, true);
  const std::vector<DisplayRow> expanded = rows(varied_family);
  // Makes sure that the reuse below has to add rows as well as drop them.
  ASSERT_LT(collapsed.size(), expanded.size());
  EXPECT_TRUE(reused_as_fresh(varied_family, collapsed));
  EXPECT_TRUE(reused_as_fresh(family_, expanded));
  tree_.ExpandAllProcessTreeNodes(family_, false);
  EXPECT_TRUE(reused_as_fresh(varied_family, expanded));
}

TEST_F(Outline, RowsBuiltInThoseOfAMuchBusierRefreshLetItsRoomGo) {
  tree_.UpdateTreeNodeState(family_);
  const ProcessOutline outline = OutlineProcesses(family_, {}, tree_, {});
  const std::vector<DisplayRow> rows = BuildProcessRows(outline, context_, StaleRows(1000));
  // Five processes, with x and y open, and three section headers.
  ASSERT_EQ(rows.size(), 8u);
  // Eight rows must not hold on to the room of 1000, while room for 12 is close enough to be kept.
  EXPECT_LE(rows.capacity(), 16u);
  EXPECT_EQ(BuildProcessRows(outline, context_, StaleRows(12)).capacity(), 12u) << "one a little busier keeps its room";
}

TEST(ProcessRowKey, HoldsTheLargestIdAndStartTime) {
  // Ten and twenty digits are the longest that a 32-bit id and a 64-bit start time can have.
  EXPECT_EQ(MakeProcessRowKey({4'294'967'295u, 18'446'744'073'709'551'615u}),
            L"process:4294967295:18446744073709551615");
  // The string starts with a longer text, of which nothing may remain once the key is written.
  std::wstring key(100, L'x');
  WriteProcessRowKey({4, 0}, key);
  EXPECT_EQ(key, L"process:4:0");
}

}  // namespace
}  // namespace zorv::tests
