#include "host/pages/processes/process_outline.h"

#include <gtest/gtest.h>

#include "host/actions/process_trees.h"

namespace zorv::tests {
namespace {

using namespace host;
using enum core::ProcessGroupKind;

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
};

TEST_F(Outline, StartsCollapsedExceptForWindowsAndSurvivesACycle) {
  EXPECT_EQ(Listed(), "main2 |P4 shell |x .y |");
  tree_.ExpandAllProcessTreeNodes(family_, true);
  EXPECT_EQ(Listed(), "main2 .aid .main |P .a .b ..c shell |x .y |");
  EXPECT_EQ(Listed({.hiddenPid = 12}), "main2 .aid .main |c P .a shell |x .y |");
  tree_.ExpandAllProcessTreeNodes(family_, false);
  EXPECT_EQ(Listed(), "main2 |P4 shell |x2 |");
}

TEST_F(Outline, ASearchIsFlatAndKeepsTheFollowedProcessWithItsAncestors) {
  EXPECT_EQ(Listed({.search = SearchText(L"AI")}), "aid main |||");
  EXPECT_EQ(Listed({.search = SearchText(L"11"), .followed = core::ProcessKey{14, 1}}), "|b c P ||");
}

TEST_F(Outline, TreesAreEndedChildrenFirstSparingOurselvesAndTheShellsChildren) {
  const auto expand = [&](std::vector<core::ProcessKey> roots) {
    std::vector<std::uint32_t> pids;
    for (const core::ProcessKey& key : ExpandToProcessTrees(processes_, roots, 20, shell_)) pids.push_back(key.pid);
    return pids;
  };
  EXPECT_EQ(expand({{11, 1}, {12, 1}}), (std::vector<std::uint32_t>{14, 12, 13, 21, 11}));
  EXPECT_EQ(expand({shell_, {30, 1}}), (std::vector<std::uint32_t>{10, 31, 30}));
}

}  // namespace
}  // namespace zorv::tests
