#include "host/render/focus_navigation.h"

#include <gtest/gtest.h>

#include <optional>

namespace zorv::host {
namespace {

// A row of three, a wide one below them, and one off to the lower right that is in line with nothing.
//   [0] [1] [2]
//   [    3    ]
//               [4]
constexpr RECT kTargets[] = {
    {0, 0, 10, 10}, {20, 0, 30, 10}, {40, 0, 50, 10}, {0, 20, 50, 30}, {60, 40, 70, 50},
};

TEST(FocusNavigationTest, LeadsToTheNearestTargetInLineBeforeOneBesideIt) {
  struct Case {
    std::size_t from;
    ArrowKey arrow;
    std::optional<std::size_t> to;
  };
  using enum ArrowKey;
  const Case cases[] = {
      {0, kRight, 1}, {1, kRight, 2},
      {2, kRight, 4},                            // nothing in line, so the one beside
      {2, kLeft, 1},  {0, kLeft, std::nullopt},  //
      {1, kDown, 3},  {3, kUp, 1},               // of those in line, the one nearest the middle
      {3, kDown, 4},  {4, kUp, 3},
      {4, kLeft, 3},                           //
      {3, kRight, 4}, {0, kUp, std::nullopt},  // 2 ends where 3 does: not further right
  };
  for (const auto& [from, arrow, to] : cases) {
    EXPECT_EQ(NeighbourTowards(kTargets, from, arrow), to) << "from " << from << " by " << static_cast<int>(arrow);
  }
  EXPECT_EQ(NeighbourTowards(kTargets, 5, kRight), std::nullopt);
  EXPECT_EQ(ArrowKeyOf(VK_UP), kUp);
  EXPECT_EQ(ArrowKeyOf(VK_RETURN), std::nullopt);
}

}  // namespace
}  // namespace zorv::host
