#include "host/diskspace/balls_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "tests/support/largest_files.h"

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

std::vector<DiskSpaceViewItem> LargestFound(int files) { return tests::LargestFilesFound(files, 7); }

constexpr double kFrame = 1.0 / 60;

// Six seconds of a scan, a record every half second, and then its pause.
DiskSpaceBallsView PausedScan() {
  DiskSpaceBallsView view;
  view.SetBounds(846, 672);
  for (int record = 1; record <= 12; ++record) {
    view.SetItems(LargestFound(40 * record));
    for (int frame = 0; frame < 30; ++frame) view.Animate(kFrame);
  }
  return view;
}

// Frames until the view rests, at most `seconds` of them.
int FramesToRest(DiskSpaceBallsView& view, double seconds) {
  int frames = 0;
  for (; frames < seconds / kFrame && !view.IsAtRest(); ++frames) view.Animate(kFrame);
  return frames;
}

void ExpectApartInside(const std::vector<VisibleBall>& balls, double width, double height) {
  for (const VisibleBall& ball : balls) {
    EXPECT_LE(std::abs(ball.center.x - width / 2) + ball.radius, width / 2);
    EXPECT_LE(std::abs(ball.center.y - height / 2) + ball.radius, height / 2);
    for (const VisibleBall* other = &ball + 1; other != balls.data() + balls.size(); ++other) {
      EXPECT_GT(Distance(ball.center, other->center), ball.radius + other->radius - 1.5) << "overlapping";
    }
  }
}

void ExpectSamePicture(const std::vector<VisibleBall>& now, const std::vector<VisibleBall>& then) {
  ASSERT_EQ(now.size(), then.size());
  for (std::size_t i = 0; i < now.size(); ++i) {
    EXPECT_EQ(now[i].center, then[i].center);
    EXPECT_EQ(now[i].radius, then[i].radius);
  }
}

TEST(BallsView, APausedScanComesToRestWithinSecondsAndStaysSo) {
  DiskSpaceBallsView view = PausedScan();
  ASSERT_EQ(view.VisibleBalls().size(), 200u);
  EXPECT_FALSE(view.IsAtRest());
  EXPECT_LT(FramesToRest(view, 60), 60 * 8) << "some rattle on";
  ASSERT_TRUE(view.IsAtRest());
  const std::vector<VisibleBall> resting = view.VisibleBalls();
  ExpectApartInside(resting, 846, 672);

  for (int frame = 0; frame < 60 * 10; ++frame) view.Animate(kFrame);
  EXPECT_TRUE(view.IsAtRest());
  ExpectSamePicture(view.VisibleBalls(), resting);
}

TEST(BallsView, WhatStirsTheBallsEndsTheirRestAndTheSameItemsAgainDoNot) {
  DiskSpaceBallsView view;
  view.SetItems(Items(7));
  view.SetBounds(800, 600);
  ASSERT_LT(FramesToRest(view, 60), 60 * 60);
  view.SetItems(Items(7));
  EXPECT_TRUE(view.IsAtRest());

  const std::function<void(DiskSpaceBallsView&)> stirs[] = {
      [](DiskSpaceBallsView& view) { view.Zoom(10, {400, 300}); },
      [](DiskSpaceBallsView& view) { view.SetBounds(700, 600); },
      [](DiskSpaceBallsView& view) { view.SetItems(Items(6)); },
      [](DiskSpaceBallsView& view) { view.SetItems(Items(8)); },
      [](DiskSpaceBallsView& view) { view.GrabAt(view.VisibleBalls().back().center); },
  };
  for (const auto& stir : stirs) {
    DiskSpaceBallsView stirred = view;
    stir(stirred);
    EXPECT_FALSE(stirred.IsAtRest());
    stirred.Animate(0.25);
    EXPECT_FALSE(stirred.IsAtRest());
    stirred.Release();
    EXPECT_LT(FramesToRest(stirred, 60), 60 * 60);
  }
}

// A sleeping ball wakes when one on its way runs into it, and so on through the cluster; the others sleep on.
TEST(BallsView, ADraggedBallWakesWhatItRunsIntoAndNothingElse) {
  DiskSpaceBallsView view = PausedScan();
  ASSERT_LT(FramesToRest(view, 60), 60 * 60);
  const std::vector<VisibleBall> resting = view.VisibleBalls();
  const BallVector from = resting.back().center;
  const BallVector to = {from.x + (from.x < 423 ? 150 : -150), from.y};
  view.GrabAt(from);
  for (int frame = 1; frame <= 60; ++frame) {
    view.DragTo({from.x + (to.x - from.x) * frame / 60, from.y});
    view.Animate(kFrame);
  }
  const std::vector<VisibleBall> dragged = view.VisibleBalls();
  ASSERT_EQ(dragged.size(), resting.size());
  int pushed = 0, far_moved = 0;
  for (std::size_t i = 0; i + 1 < dragged.size(); ++i) {
    const bool moved = dragged[i].center != resting[i].center;
    const double reach = std::min(Distance(resting[i].center, from), Distance(resting[i].center, to));
    if (moved) ++pushed;
    if (moved && reach > 300) ++far_moved;
  }
  EXPECT_GT(pushed, 3);
  EXPECT_EQ(far_moved, 0);

  view.Release();
  EXPECT_LT(FramesToRest(view, 60), 60 * 10);
  ExpectApartInside(view.VisibleBalls(), 846, 672);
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
