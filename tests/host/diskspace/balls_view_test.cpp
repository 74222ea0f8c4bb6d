/*
 * Checks the picture in which disk-space items are drawn as balls that gather, push each other
 * apart and come to rest. Items go in through SetItems, Animate moves the balls on by a number of
 * seconds, and VisibleBalls gives the picture. Nothing moves between calls of Animate, so the
 * helpers step the view themselves and the results don't depend on the clock. The tests mostly ask
 * for properties of the picture, such as balls lying inside the view and apart, rather than fixed
 * positions. Several copy a resting view and disturb the copy, which leaves the original to
 * compare with.
 */
#include "host/diskspace/balls_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "tests/support/ball_spread.h"
#include "tests/support/largest_files.h"

namespace zorv::host {
namespace {

std::vector<DiskSpaceViewItem> Items(int count) {
  std::vector<DiskSpaceViewItem> items;
  // Sizes fall as 1,000,000, 500,000, 333,333 and so on, so key "0" is the largest.
  for (int i = 0; i < count; ++i) items.push_back({.key = std::to_wstring(i), .size = 1'000'000u / (i + 1)});
  return items;
}

void Settle(DiskSpaceBallsView& view) {
  // Twenty steps of a quarter second, five seconds in all.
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
  // Of the 250 items, 200 get a ball.
  ASSERT_EQ(balls.size(), 200u);
  EXPECT_EQ(balls.back().item->key, L"0");
  // The balls are listed from small to large, so the last is item 0 and number 196 is item 3. The
  // area goes with the size, so the radius goes with its square root: 1,000,000 against 250,000
  // gives 2.
  EXPECT_NEAR(balls.back().radius / balls[196].radius, 2, 1e-6);  // four times the size
  for (const VisibleBall& ball : balls) {
    EXPECT_LE(std::abs(ball.center.x - 400) + ball.radius, 400);
    EXPECT_LE(std::abs(ball.center.y - 300) + ball.radius, 300);
    for (const VisibleBall* other = &ball + 1; other != balls.data() + balls.size(); ++other) {
      // Balls may overlap a little, but the center of one must stay clear of any later, larger
      // one.
      EXPECT_GT(Distance(ball.center, other->center), other->radius);
    }
  }
}

TEST(BallsView, ABallKeepsItsPlaceWhileItsItemLasts) {
  DiskSpaceBallsView view = Settled(3);
  const VisibleBall before = view.VisibleBalls().back();
  // Item "0" was the largest and now has a quarter of the largest size, so its radius halves at
  // once. No Animate follows, so the place must match exactly.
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
  // Four seconds in steps of 0.02. The ball is drawn towards the pointer rather than set there,
  // which is why a gap of up to 3 px is allowed.
  for (int i = 0; i < 200; ++i) {
    view.DragTo({500, 350});
    view.Animate(0.02);
  }
  EXPECT_LT(Distance(view.VisibleBalls().back().center, {500, 350}), 3);

  view.Release();
  // Letting go keeps the selection; it takes a grab that hits nothing to clear it.
  ASSERT_TRUE(view.SelectedItem());
  EXPECT_EQ(view.SelectedItem()->key, L"0");
  view.GrabAt({-500, -500});
  EXPECT_FALSE(view.SelectedItem());
}

std::vector<DiskSpaceViewItem> LargestFound(int files) { return tests::LargestFilesFound(files, 7); }

constexpr double kFrame = 1.0 / 60;
constexpr BallVector kNormalView = {846, 672}, kSmallestView = {340, 368};  // in the normal and the smallest window

// Six seconds of a scan, a record every half second, and then its pause.
DiskSpaceBallsView PausedScan(const std::function<std::vector<DiskSpaceViewItem>(int)>& record_items,
                              BallVector size = kNormalView) {
  DiskSpaceBallsView view;
  view.SetBounds(size.x, size.y);
  // Twelve records with 30 frames of 1/60 second after each. The view is handed back while it may
  // still be moving.
  for (int record = 1; record <= 12; ++record) {
    view.SetItems(record_items(record));
    for (int frame = 0; frame < 30; ++frame) view.Animate(kFrame);
  }
  return view;
}

DiskSpaceBallsView PausedScan() {
  // Asks for 40 files in the first record and 480 in the last.
  return PausedScan([](int record) { return LargestFound(40 * record); });
}

// Frames until the view rests, at most `seconds` of them.
int FramesToRest(DiskSpaceBallsView& view, double seconds) {
  // Returns 0 for a view already at rest. With 60 seconds the count ends at about 3600, so a
  // result below 60 * 60 means that the view did come to rest.
  int frames = 0;
  for (; frames < seconds / kFrame && !view.IsAtRest(); ++frames) view.Animate(kFrame);
  return frames;
}

void ExpectApart(const std::vector<VisibleBall>& balls) {
  for (const VisibleBall& ball : balls) {
    for (const VisibleBall* other = &ball + 1; other != balls.data() + balls.size(); ++other) {
      // Positive when two balls overlap. The limit is 3 px or a tenth of the smaller radius,
      // whichever is more: 3 px for a radius of 10, 5 px for one of 50.
      const double overlap = ball.radius + other->radius - Distance(ball.center, other->center);
      EXPECT_LT(overlap, std::max(3.0, 0.1 * std::min(ball.radius, other->radius))) << "overlapping";
    }
  }
}

void ExpectApartInside(const std::vector<VisibleBall>& balls, double width, double height) {
  for (const VisibleBall& ball : balls) {
    EXPECT_LE(std::abs(ball.center.x - width / 2) + ball.radius, width / 2);
    EXPECT_LE(std::abs(ball.center.y - height / 2) + ball.radius, height / 2);
  }
  ExpectApart(balls);
}

void ExpectSamePicture(const std::vector<VisibleBall>& now, const std::vector<VisibleBall>& then) {
  // Must hold before the loop, which reads both lists by the same index.
  ASSERT_EQ(now.size(), then.size());
  for (std::size_t i = 0; i < now.size(); ++i) {
    // Compared exactly, because at rest a ball may not drift by even a fraction of a pixel.
    EXPECT_EQ(now[i].center, then[i].center);
    EXPECT_EQ(now[i].radius, then[i].radius);
  }
}

std::vector<DiskSpaceViewItem> FilesOfOneSize(int record) {
  std::vector<DiskSpaceViewItem> items;
  // The count stops growing at the tenth record, so the last two records bring the same 200 items.
  for (int i = 0; i < std::min(20 * record, 200); ++i) items.push_back({.key = std::to_wstring(i), .size = 1'400'000});
  return items;
}

// Nested, the largest folders hold each other, so that their sizes fall off slowly.
std::vector<DiskSpaceViewItem> LargestFolders(int record) {
  std::vector<DiskSpaceViewItem> items;
  for (int i = 0; i < std::min(20 * record, 200); ++i) {
    // The second folder still has about 57 percent of the first one's size.
    items.push_back({.key = std::to_wstring(i), .size = static_cast<std::uint64_t>(1e10 / std::pow(i + 1, 0.8))});
  }
  return items;
}

// Each record finds more of every type.
std::vector<DiskSpaceViewItem> FileTypes(int record) {
  std::vector<DiskSpaceViewItem> items;
  for (int type = 0; type < 7; ++type) {
    // The shift is by twice the type, so each type is a quarter of the one before: 4e9, 1e9, 2.5e8
    // in the first record. All grow in step, which leaves their proportions as they were.
    items.push_back({.key = std::to_wstring(type), .size = static_cast<std::uint64_t>(record * 4e9 / (1 << 2 * type))});
  }
  return items;
}

TEST(BallsView, APausedScanComesToRestWithinSecondsAndStaysSo) {
  DiskSpaceBallsView view = PausedScan();
  ASSERT_EQ(view.VisibleBalls().size(), 200u);
  // The balls must still be moving here, or the time to rest would show nothing.
  EXPECT_FALSE(view.IsAtRest());
  // At most eight seconds of frames.
  EXPECT_LT(FramesToRest(view, 60), 60 * 8) << "some rattle on";
  ASSERT_TRUE(view.IsAtRest());
  const std::vector<VisibleBall> resting = view.VisibleBalls();
  ExpectApartInside(resting, 846, 672);

  for (int frame = 0; frame < 60 * 10; ++frame) view.Animate(kFrame);
  EXPECT_TRUE(view.IsAtRest());
  ExpectSamePicture(view.VisibleBalls(), resting);
}

// Balls that stop where they happen to be leave a scattered picture, and any stir then sets them all moving again.
TEST(BallsView, APausedScanRestsGatheredAndAResizeBarelyMovesThem) {
  const struct {
    const char* name;
    std::function<std::vector<DiskSpaceViewItem>(int)> records;
  } scans[] = {
      {"files of many sizes", [](int record) { return LargestFound(40 * record); }},
      {"files of one size", FilesOfOneSize},
      {"folders", LargestFolders},
      {"file types", FileTypes},
  };
  for (const auto& scan : scans) {
    for (const BallVector size : {kNormalView, kSmallestView}) {
      SCOPED_TRACE(testing::Message() << scan.name << " in " << size.x << " x " << size.y);
      DiskSpaceBallsView view = PausedScan(scan.records, size);
      ASSERT_LT(FramesToRest(view, 60), 60 * 8) << "some rattle on";
      const std::vector<VisibleBall> resting = view.VisibleBalls();
      EXPECT_LE(tests::SpreadOverADisc(resting), 1.2);
      // Two hundred large balls are more than the smallest scale fits into the smallest view.
      if (size == kNormalView) {
        ExpectApartInside(resting, size.x, size.y);
      } else {
        ExpectApart(resting);
      }

      for (const BallVector larger : {BallVector{size.x + 1, size.y}, BallVector{size.x, size.y + 1}}) {
        // Starts from the same rest for both directions. One more pixel shifts the middle of the
        // view by half a pixel, so no ball has reason to go far.
        DiskSpaceBallsView resized = view;
        resized.SetBounds(larger.x, larger.y);
        EXPECT_LT(FramesToRest(resized, 60), 60);
        const std::vector<VisibleBall> moved = resized.VisibleBalls();
        ASSERT_EQ(moved.size(), resting.size());
        double farthest = 0;
        for (std::size_t i = 0; i < moved.size(); ++i) {
          farthest = std::max(farthest, Distance(moved[i].center, resting[i].center));
        }
        EXPECT_LT(farthest, 2) << "a ball moves by " << farthest << " px";
      }
    }
  }
}

TEST(BallsView, WhatStirsTheBallsEndsTheirRestAndTheSameItemsAgainDoNot) {
  DiskSpaceBallsView view;
  view.SetItems(Items(7));
  view.SetBounds(800, 600);
  ASSERT_LT(FramesToRest(view, 60), 60 * 60);
  // The same keys and sizes again must not wake the balls.
  view.SetItems(Items(7));
  EXPECT_TRUE(view.IsAtRest());

  const std::function<void(DiskSpaceBallsView&)> stirs[] = {
      [](DiskSpaceBallsView& view) { view.Zoom(10, {400, 300}); },
      [](DiskSpaceBallsView& view) { view.SetItems(Items(6)); },
      [](DiskSpaceBallsView& view) { view.SetItems(Items(8)); },
      [](DiskSpaceBallsView& view) { view.GrabAt(view.VisibleBalls().back().center); },
  };
  for (const auto& stir : stirs) {
    // A fresh copy for each stir, so that one does not add to another.
    DiskSpaceBallsView stirred = view;
    stir(stirred);
    EXPECT_FALSE(stirred.IsAtRest());
    stirred.Animate(0.25);
    EXPECT_FALSE(stirred.IsAtRest());
    // Called after the other stirs too, where nothing is held, and the balls must settle all the
    // same.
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
  // 423 is half the view's width. The ball is dragged 150 px towards or past the middle, 2.5 px a
  // frame, and so stays within the view.
  const BallVector to = {from.x + (from.x < 423 ? 150 : -150), from.y};
  view.GrabAt(from);
  for (int frame = 1; frame <= 60; ++frame) {
    view.DragTo({from.x + (to.x - from.x) * frame / 60, from.y});
    view.Animate(kFrame);
  }
  const std::vector<VisibleBall> dragged = view.VisibleBalls();
  ASSERT_EQ(dragged.size(), resting.size());
  // The whole picture may have been scaled to fit the dragged ball in.
  const double scale = dragged.front().radius / resting.front().radius;
  int pushed = 0, far_moved = 0;
  // Leaves out the last ball, which is the dragged one.
  for (std::size_t i = 0; i + 1 < dragged.size(); ++i) {
    // Scales each resting place about the middle of the view, (423, 336). At a scale of 0.9 a ball
    // at x = 523 belongs at 513, and being there does not count as moved.
    const BallVector scaled = {(resting[i].center.x - 423) * scale + 423, (resting[i].center.y - 336) * scale + 336};
    const bool moved = Distance(dragged[i].center, scaled) > 1e-6;
    // The distance to the nearer end of the drag. Balls more than 300 px from both ends must have
    // slept on.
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
  // The second zoom starts from the limit of the first, but both factors are measured against the
  // original radius.
  for (const auto& [amount, factor] : {std::pair(1e3, 6.0), std::pair(-1e4, 0.5)}) {
    view.Zoom(amount, {400, 300});
    Settle(view);
    EXPECT_NEAR(view.VisibleBalls()[0].radius / radius, factor, 0.01);
  }
}

}  // namespace
}  // namespace zorv::host
