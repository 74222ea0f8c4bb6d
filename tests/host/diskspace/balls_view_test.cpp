#include "host/diskspace/balls_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace zorv::host {
namespace {

std::vector<DiskSpaceViewItem> Items(int count) {
  std::vector<DiskSpaceViewItem> items;
  for (int i = 0; i < count; ++i) items.push_back({.key = std::to_wstring(i), .size = 1'000'000u / (i + 1)});
  return items;
}

void Settle(DiskSpaceBallsView& view) {
  for (int i = 0; i < 20; ++i) view.Animate(0.25);
}

DiskSpaceBallsView Settled(int count) {
  DiskSpaceBallsView view;
  view.SetItems(Items(count));  // before there is room for them
  view.SetBounds(800, 600);
  Settle(view);
  return view;
}

double Distance(BallVector a, BallVector b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(BallsView, SettlesInsideTheViewWithNoBallHiddenByAnother) {
  const DiskSpaceBallsView view = Settled(250);
  const std::vector<VisibleBall> balls = view.VisibleBalls();
  ASSERT_EQ(balls.size(), 200u);
  EXPECT_EQ(balls.back().item->key, L"0");
  EXPECT_NEAR(balls.back().radius / balls[196].radius, 2, 1e-6);  // four times the size
  for (const VisibleBall& ball : balls) {
    EXPECT_LE(std::abs(ball.center.x - 400) + ball.radius, 400);
    EXPECT_LE(std::abs(ball.center.y - 300) + ball.radius, 300);
    for (const VisibleBall* other = &ball + 1; other != balls.data() + balls.size(); ++other) {
      EXPECT_GT(Distance(ball.center, other->center), other->radius);
    }
  }
}

TEST(BallsView, ABallKeepsItsPlaceWhileItsItemLasts) {
  DiskSpaceBallsView view = Settled(3);
  const VisibleBall before = view.VisibleBalls().back();
  view.SetItems({{.key = L"new", .size = 400}, {.key = L"0", .size = 100}});
  const std::vector<VisibleBall> after = view.VisibleBalls();
  ASSERT_EQ(after.size(), 1u);  // the new one has not grown yet
  EXPECT_EQ(after[0].center, before.center);
  EXPECT_DOUBLE_EQ(after[0].radius, before.radius / 2);
}

TEST(BallsView, AGrabbedBallFollowsThePointerAndAMissClearsTheSelection) {
  DiskSpaceBallsView view = Settled(20);
  view.Zoom(10, {300, 200});
  Settle(view);
  view.GrabAt(view.VisibleBalls().back().center);
  for (int i = 0; i < 200; ++i) {
    view.DragTo({500, 350});
    view.Animate(0.02);
  }
  EXPECT_LT(Distance(view.VisibleBalls().back().center, {500, 350}), 3);

  view.Release();
  ASSERT_TRUE(view.SelectedItem());
  EXPECT_EQ(view.SelectedItem()->key, L"0");
  view.GrabAt({-500, -500});
  EXPECT_FALSE(view.SelectedItem());
}

TEST(BallsView, RestsOnlyOnceNothingThatIsDrawnMovesAndWhatStirsTheBallsEndsTheRest) {
  DiskSpaceBallsView view;
  view.SetItems(Items(7));
  view.SetBounds(800, 600);
  int frames = 0;
  for (; frames < 60 * 60 && !view.IsAtRest(); ++frames) view.Animate(1.0 / 60);
  ASSERT_TRUE(view.IsAtRest());
  EXPECT_GT(frames, 60 * 3) << "they were still settling";

  const std::vector<VisibleBall> resting = view.VisibleBalls();
  for (int frame = 0; frame < 60 * 10; ++frame) view.Animate(1.0 / 60);
  const std::vector<VisibleBall> later = view.VisibleBalls();
  ASSERT_EQ(later.size(), resting.size());
  for (std::size_t i = 0; i < later.size(); ++i) {
    EXPECT_LT(Distance(later[i].center, resting[i].center), 0.05);
    EXPECT_NEAR(later[i].radius, resting[i].radius, 0.05);
  }

  const std::function<void(DiskSpaceBallsView&)> stirs[] = {
      [](DiskSpaceBallsView& view) { view.Zoom(10, {400, 300}); },
      [](DiskSpaceBallsView& view) { view.SetBounds(700, 600); },
      [](DiskSpaceBallsView& view) { view.SetItems(Items(6)); },
      [](DiskSpaceBallsView& view) { view.GrabAt(view.VisibleBalls().back().center); },
  };
  for (const auto& stir : stirs) {
    DiskSpaceBallsView stirred = view;
    stir(stirred);
    EXPECT_FALSE(stirred.IsAtRest());
    stirred.Animate(0.25);
    EXPECT_FALSE(stirred.IsAtRest());
  }
}

TEST(BallsView, ZoomIsBounded) {
  DiskSpaceBallsView view = Settled(1);
  const double radius = view.VisibleBalls()[0].radius;
  for (const auto& [amount, factor] : {std::pair(1e3, 6.0), std::pair(-1e4, 0.5)}) {
    view.Zoom(amount, {400, 300});
    Settle(view);
    EXPECT_NEAR(view.VisibleBalls()[0].radius / radius, factor, 0.01);
  }
}

}  // namespace
}  // namespace zorv::host
