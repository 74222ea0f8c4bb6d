// Items as balls whose area follows their size: each is pulled to the middle, they push each other apart, and the
// cluster is scaled to fit. It draws nothing and includes no Windows header. Points are pixels from the view's corner.
#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace zorv::host {

struct DiskSpaceViewItem {
  std::wstring key;  // a ball lives for as long as its key is among the items
  std::wstring label;
  std::uint64_t size = 0;
  std::uint32_t color = 0;  // a COLORREF, before the display mode
  std::wstring path;
  std::wstring detail;
};

struct BallVector {
  double x = 0, y = 0;

  bool operator==(const BallVector&) const = default;
};

struct DiskSpaceBall {
  DiskSpaceViewItem item;
  BallVector position, velocity;
  double age = 0;
  double radius = 0;
  double mass = 0;        // its size over that of the largest
  bool touching = false;  // a neighbour, in the current step
  // Once the cluster has gathered its balls sleep: they are no longer moved, and others give way to them, until
  // something stirs them.
  bool asleep = false;
  BallVector pace;          // its velocity as it is seen: its steps, smoothed
  bool nearOthers = false;  // within touching distance of a neighbour, in the current step
  double apartSeconds = 0;  // since it last was
  bool held = false;        // pressed, in the current step, on a sleeping neighbour between it and the middle
  bool overlapped = false;  // deep in a neighbour, in the current step

  double ShownRadius() const;  // a new ball grows to its size
  bool IsStirring() const;     // awake, and on its way somewhere: it wakes whatever it runs into
  void Wake();
};

struct VisibleBall {
  BallVector center;
  double radius = 0;
  bool selected = false;
  const DiskSpaceViewItem* item = nullptr;  // valid until the items or the bounds are set again
};

class DiskSpaceBallsView {
 public:
  static constexpr std::size_t kMaximumBalls = 200;
  static constexpr double kLongestAdvance = 0.25;  // seconds

  void SetItems(std::vector<DiskSpaceViewItem> items);
  void SetBounds(double width, double height);
  void Animate(double elapsed_seconds);
  std::vector<VisibleBall> VisibleBalls() const;  // in the order of drawing
  // Once every ball sleeps and the picture has eased to its scale and zoom: further frames would show the same.
  bool IsAtRest() const;

  // Selects the ball under the point and pins it there; a miss clears the selection.
  void GrabAt(BallVector point);
  void DragTo(BallVector point);
  void Release();
  void ClearSelection() { selected_key_.clear(); }
  const DiskSpaceViewItem* SelectedItem() const;

  void Zoom(double amount, BallVector point);

 private:
  struct GridEntry {
    std::int64_t row, column;
    std::size_t ball;

    auto operator<=>(const GridEntry&) const = default;
  };

  bool HasRoom() const;
  BallVector Middle() const { return {width_ / 2, height_ / 2}; }
  void SyncBalls();
  double NextRandomOffset();
  void Step();
  bool FollowGathering();
  void Unsettle();
  void ResolveCollisions(const DiskSpaceBall* grabbed);
  double FittingScale() const;
  void WakeAll();
  BallVector ModelToScreen(BallVector point) const;
  BallVector ScreenToModel(BallVector point) const;

  std::vector<DiskSpaceViewItem> items_;
  std::vector<DiskSpaceBall> balls_;  // the largest last
  std::vector<GridEntry> cells_;      // by ball
  std::vector<GridEntry> grid_;       // the same, sorted
  std::vector<BallVector> starts_;    // where the balls were when the current step began
  double width_ = 0, height_ = 0;
  double view_scale_ = 1, fitting_scale_ = 1;
  double zoom_ = 1, zoom_target_ = 1;
  BallVector zoom_center_;
  std::wstring selected_key_, grabbed_key_;
  BallVector grab_point_;
  std::uint32_t random_state_ = 2'654'435'769;
  // How far the balls lay from the middle, weighted by their areas, when the current span of watching them began; how
  // long it has lasted; and for how long before it they have kept that far.
  double span_spread_ = std::numeric_limits<double>::infinity();
  double span_seconds_ = 0, steady_seconds_ = 0;
};

}  // namespace zorv::host
