#include "host/diskspace/balls_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace zorv::host {
namespace {

constexpr double kSmallestView = 10;
constexpr double kSmallestRadius = 3.5, kLargestRadius = 64;
constexpr double kSmallestShownRadius = 0.4;
constexpr double kGrowthPerSecond = 4;
constexpr double kScatter = 0.8;  // the part of the view in which new balls appear

constexpr double kStep = 1.0 / 120;
constexpr double kTouchingGap = 3;
constexpr double kCellSize = 2 * kLargestRadius + kTouchingGap;  // so a ball reaches only into the cells around its own
constexpr double kToleratedOverlap = 0.05;
constexpr double kSpringSlack = 2, kSpringStiffness = 10;
constexpr double kSmallestMass = 0.001;
constexpr double kBounceSpeed = 30, kRestitution = 0.3;
constexpr double kPull = 6, kPullOfWeightless = 0.48, kPullWhileTouching = 0.03, kLongestPull = 1.5;
constexpr double kDrag = 5, kHighestSpeed = 900;

constexpr double kFilledShare = 0.94;
constexpr double kSmallestScale = 0.15, kLargestScale = 50;
constexpr double kShrinkRate = 12, kGrowRate = 2.5;
constexpr double kSmallestZoom = 0.5, kLargestZoom = 6, kZoomPerAmount = 0.015, kZoomRate = 8;
constexpr double kEasedEnough = 0.002;
// Packed, the balls would go on jostling for ever, each pushed aside by the pull on those behind it, while the picture
// stays much the same. So they sleep, all at once, once they have gathered: when over a span they came no nearer the
// middle by this much, and lie nearly as near it as a disc of their area would. Some sizes never pack so well; they
// have gathered once they came no nearer for longer.
constexpr double kGatheringSpan = 1;                             // seconds
constexpr double kGatheringShare = 0.02, kGatheringShift = 0.5;  // of their distance from the middle; pixels
constexpr double kPackedSpread = 1.15;                           // of a disc's
constexpr double kLongestGathering = 5;                          // seconds
// In a jostling cluster a ball drifts off its neighbours now and then, for moments; one that creeps in from outside is
// away from them for longer. It sleeps once it comes to rest against a sleeping ball.
constexpr double kApartSeconds = 0.25;
constexpr double kSettlingSpeed = 10;  // pixels a second
// Packed, the balls press into each other a little. A sleeping ball wakes when one on its way runs into it further,
// or when a ball is deep in it: pushed out only by its own steps, that one may stay wedged there.
constexpr double kStirringSpeed = 30;   // pixels a second
constexpr double kStirringOverlap = 3;  // pixels
constexpr double kDeepOverlap = 0.1;    // of the smaller one's radius, and at least the stirring overlap
constexpr double kPaceSeconds = 0.1;    // over which a ball's steps are smoothed

BallVector operator+(BallVector a, BallVector b) { return {a.x + b.x, a.y + b.y}; }
BallVector operator-(BallVector a, BallVector b) { return {a.x - b.x, a.y - b.y}; }
BallVector operator*(BallVector a, double factor) { return {a.x * factor, a.y * factor}; }
void operator+=(BallVector& a, BallVector b) { a = a + b; }
void operator-=(BallVector& a, BallVector b) { a = a - b; }
double Dot(BallVector a, BallVector b) { return a.x * b.x + a.y * b.y; }
double Length(BallVector a) { return std::sqrt(Dot(a, a)); }
BallVector ScaledAbout(BallVector point, BallVector center, double factor) {
  return (point - center) * factor + center;
}

BallVector Shortened(BallVector vector, double limit) {
  const double length = Length(vector);
  return length > limit ? vector * (limit / length) : vector;
}

double Eased(double value, double target, double rate, double seconds) {
  value += (1 - std::exp(-rate * seconds)) * (target - value);
  return std::abs(value - target) < kEasedEnough ? target : value;
}

std::int64_t CellOf(double coordinate) {
  constexpr double kFarthestCell = 1e18;
  if (!std::isfinite(coordinate)) return 0;
  return static_cast<std::int64_t>(std::clamp(std::floor(coordinate / kCellSize), -kFarthestCell, kFarthestCell));
}

void Bounce(DiskSpaceBall& mover, DiskSpaceBall& other, bool other_is_pinned, BallVector normal, double overlap) {
  const double mover_mass = std::max(kSmallestMass, mover.mass), other_mass = std::max(kSmallestMass, other.mass);
  const BallVector spring = normal * (std::max(0.0, overlap - kSpringSlack) * kSpringStiffness);
  mover.velocity += spring;
  if (!other_is_pinned) other.velocity -= spring * std::min(1.0, mover_mass / other_mass);

  const double closing_speed = Dot(other.velocity - mover.velocity, normal);
  if (closing_speed <= 0) return;
  const double restitution = closing_speed > kBounceSpeed ? kRestitution : 0;
  const double other_yield = other_is_pinned ? 0 : 1 / other_mass;
  const BallVector impulse = normal * ((1 + restitution) * closing_speed / (1 / mover_mass + other_yield));
  other.velocity -= impulse * other_yield;
  mover.velocity += impulse * (1 / mover_mass);
}

void Collide(DiskSpaceBall& mover, DiskSpaceBall& other, bool other_is_pinned, BallVector middle) {
  const BallVector apart = mover.position - other.position;
  const double reach = mover.ShownRadius() + other.ShownRadius();
  if (Dot(apart, apart) >= (reach + kTouchingGap) * (reach + kTouchingGap)) return;
  mover.touching = true;

  const bool coincide = Length(apart) < 0.5;
  const double distance = coincide ? 1 : Length(apart);
  const double overlap = reach - distance;
  if (overlap <= kToleratedOverlap) return;

  // A ball that is pushed inwards would only be wedged tighter, so it is sent outwards instead.
  const BallVector away = coincide ? BallVector{1, 0} : apart * (1 / distance);
  const BallVector from_middle = mover.position - middle;
  const BallVector outwards = Length(from_middle) > 1 ? from_middle * (1 / Length(from_middle)) : away;
  const bool wedged = Dot(outwards, away) < 0.1;
  const BallVector normal = wedged ? outwards : away;
  mover.position += normal * (overlap * (wedged ? 0.5 : 0.6));
  Bounce(mover, other, other_is_pinned, normal, overlap);
}

void Drift(DiskSpaceBall& ball, BallVector middle) {
  static const double kDragPerStep = std::exp(-kDrag * kStep);
  const double pull = kPull * std::lerp(kPullOfWeightless, 1.0, ball.mass) * (ball.touching ? kPullWhileTouching : 1);
  ball.position += Shortened((middle - ball.position) * (pull * kStep), kLongestPull);
  ball.velocity = Shortened(ball.velocity * kDragPerStep, kHighestSpeed);
  ball.position += ball.velocity * kStep;
}

bool IsGrowing(const DiskSpaceBall& ball) { return ball.age * kGrowthPerSecond < 1; }

double OverlapOf(const DiskSpaceBall& a, const DiskSpaceBall& b) {
  return a.ShownRadius() + b.ShownRadius() - Length(a.position - b.position);
}

// Slow enough to stay where it is held.
bool IsSettling(const DiskSpaceBall& ball) { return !IsGrowing(ball) && Length(ball.pace) < kSettlingSpeed; }

void FollowPace(DiskSpaceBall& ball, BallVector before) {
  static const double kPaceKept = std::exp(-kStep / kPaceSeconds);
  ball.pace = ball.pace * kPaceKept + (ball.position - before) * ((1 - kPaceKept) / kStep);
  ball.apartSeconds = ball.nearOthers ? 0 : ball.apartSeconds + kStep;
}

template <typename Balls>
auto* FindBall(Balls& balls, const std::wstring& key) {
  const auto found =
      key.empty() ? balls.end() : std::ranges::find_if(balls, [&](const auto& ball) { return ball.item.key == key; });
  return found == balls.end() ? nullptr : &*found;
}

}  // namespace

double DiskSpaceBall::ShownRadius() const { return std::min(kGrowthPerSecond * age, 1.0) * radius; }

bool DiskSpaceBall::IsStirring() const { return !asleep && (IsGrowing(*this) || Length(pace) >= kStirringSpeed); }

// Awake, though not yet on its way: that it was woken stirs nothing else.
void DiskSpaceBall::Wake() {
  if (!asleep) return;
  asleep = false;
  pace = {};
}

void DiskSpaceBallsView::SetItems(std::vector<DiskSpaceViewItem> items) {
  items_ = std::move(items);
  if (items_.size() > kMaximumBalls) items_.resize(kMaximumBalls);
  SyncBalls();
}

// The balls keep their places about the middle, so that a new size disturbs none of them: only the fit changes.
void DiskSpaceBallsView::SetBounds(double width, double height) {
  const bool had_room = HasRoom();
  const BallVector shift{(width - width_) / 2, (height - height_) / 2};
  for (DiskSpaceBall& ball : balls_) ball.position += shift;
  grab_point_ += shift;
  width_ = width;
  height_ = height;
  if (!had_room) SyncBalls();
  fitting_scale_ = FittingScale();
}

bool DiskSpaceBallsView::HasRoom() const { return width_ > kSmallestView && height_ > kSmallestView; }

void DiskSpaceBallsView::SyncBalls() {
  if (!HasRoom()) return;
  const std::vector<DiskSpaceBall> before = std::exchange(balls_, {});
  std::unordered_map<std::wstring_view, const DiskSpaceBall*> by_key;
  for (const DiskSpaceBall& ball : before) by_key.emplace(ball.item.key, &ball);

  std::uint64_t largest = 1;
  for (const DiskSpaceViewItem& item : items_) largest = std::max(largest, item.size);
  for (const DiskSpaceViewItem& item : items_) {
    DiskSpaceBall& ball = balls_.emplace_back();
    if (const auto known = by_key.find(item.key); known != by_key.end()) {
      ball = *known->second;
    } else {
      const BallVector offset{NextRandomOffset() * width_, NextRandomOffset() * height_};
      ball.position = Middle() + offset * (kScatter / std::max(1.0, view_scale_));
    }
    ball.item = item;
    ball.mass = static_cast<double>(item.size) / static_cast<double>(largest);
    ball.radius = std::max(std::sqrt(ball.mass) * kLargestRadius, kSmallestRadius);
  }
  std::ranges::sort(balls_, {}, &DiskSpaceBall::mass);
  // Any ball that came, went or changed leaves the others out of balance.
  const bool same = std::ranges::equal(balls_, before, [](const DiskSpaceBall& now, const DiskSpaceBall& then) {
    return now.item.key == then.item.key && now.radius == then.radius && now.mass == then.mass;
  });
  if (!same) WakeAll();
}

void DiskSpaceBallsView::WakeAll() {
  for (DiskSpaceBall& ball : balls_) ball.Wake();
  Unsettle();
}

// Something moves them again: they have to gather anew before they sleep.
void DiskSpaceBallsView::Unsettle() { span_spread_ = std::numeric_limits<double>::infinity(); }

// From -0.5 to 0.5, by xorshift.
double DiskSpaceBallsView::NextRandomOffset() {
  random_state_ ^= random_state_ << 13;
  random_state_ ^= random_state_ >> 17;
  random_state_ ^= random_state_ << 5;
  return static_cast<double>(random_state_) / std::numeric_limits<std::uint32_t>::max() - 0.5;
}

void DiskSpaceBallsView::Animate(double elapsed_seconds) {
  const double seconds = std::clamp(elapsed_seconds, 0.0, kLongestAdvance);
  for (int steps = static_cast<int>(seconds / kStep); steps > 0; --steps) Step();
  zoom_ = Eased(zoom_, zoom_target_, kZoomRate, seconds);
  fitting_scale_ = FittingScale();
  view_scale_ = Eased(view_scale_, fitting_scale_, fitting_scale_ < view_scale_ ? kShrinkRate : kGrowRate, seconds);
}

bool DiskSpaceBallsView::IsAtRest() const {
  if (!HasRoom()) return true;  // nothing moves
  return std::ranges::all_of(balls_, &DiskSpaceBall::asleep) && zoom_ == zoom_target_ && view_scale_ == fitting_scale_;
}

// Sleeping balls are not moved: the grabbed one, and any that sleep, stay where they are.
void DiskSpaceBallsView::Step() {
  if (balls_.empty() || !HasRoom()) return;
  if (std::ranges::all_of(balls_, &DiskSpaceBall::asleep)) return;
  DiskSpaceBall* const grabbed = FindBall(balls_, grabbed_key_);
  starts_.clear();
  for (DiskSpaceBall& ball : balls_) {
    starts_.push_back(ball.position);
    if (ball.asleep) continue;
    ball.age += kStep;
    ball.touching = false;
    ball.nearOthers = ball.held = ball.overlapped = false;
  }
  if (grabbed && !grabbed->asleep) {
    grabbed->position = grab_point_;
    grabbed->velocity = {};
  }
  ResolveCollisions(grabbed);
  for (std::size_t i = 0; i < balls_.size(); ++i) {
    DiskSpaceBall& ball = balls_[i];
    if (ball.asleep) continue;
    if (&ball != grabbed) Drift(ball, Middle());
    FollowPace(ball, starts_[i]);
  }
  const bool gathered = FollowGathering() && !grabbed;
  for (DiskSpaceBall& ball : balls_) {
    if (ball.asleep || ball.overlapped) continue;
    if (gathered ? ball.apartSeconds < kApartSeconds || balls_.size() == 1 : ball.held && IsSettling(ball)) {
      ball.asleep = true;
      ball.velocity = {};
    }
  }
}

// Whether the balls have gathered, watched over spans in which no ball grows.
bool DiskSpaceBallsView::FollowGathering() {
  double area = 0, reach = 0;
  for (const DiskSpaceBall& ball : balls_) {
    area += ball.radius * ball.radius;
    reach += ball.radius * ball.radius * Length(ball.position - Middle());
  }
  const double spread = reach / area;
  const bool growing = std::ranges::any_of(balls_, [](const DiskSpaceBall& ball) { return IsGrowing(ball); });
  if (growing || std::isinf(span_spread_)) {
    span_spread_ = spread;
    span_seconds_ = steady_seconds_ = 0;
    return false;
  }
  span_seconds_ += kStep;
  if (span_seconds_ < kGatheringSpan) return false;
  const bool steady = spread > span_spread_ - std::max(span_spread_ * kGatheringShare, kGatheringShift);
  span_spread_ = spread;
  span_seconds_ = 0;
  steady_seconds_ = steady ? steady_seconds_ + kGatheringSpan : 0;
  const double disc_spread = 2 * std::sqrt(area) / 3;  // the mean distance from the middle of a disc of their area
  return steady && (spread <= disc_spread * kPackedSpread || steady_seconds_ >= kLongestGathering);
}

// Of two balls the smaller gives way, unless the mouse holds it. A sleeping ball gives way to nothing: it holds as a
// grabbed one does, until one that is on its way presses on it and wakes it.
void DiskSpaceBallsView::ResolveCollisions(const DiskSpaceBall* grabbed) {
  cells_.clear();
  for (const DiskSpaceBall& ball : balls_) {
    cells_.push_back({CellOf(ball.position.y), CellOf(ball.position.x), cells_.size()});
  }
  grid_ = cells_;
  std::ranges::sort(grid_);

  for (std::size_t index = balls_.size() - 1; index > 0; --index) {
    const GridEntry home = cells_[index];
    for (std::int64_t row = home.row - 1; row <= home.row + 1; ++row) {
      auto nearby = std::ranges::lower_bound(grid_, GridEntry{row, home.column - 1, 0});
      for (; nearby != grid_.end() && nearby->row == row && nearby->column <= home.column + 1; ++nearby) {
        if (nearby->ball >= index) continue;
        DiskSpaceBall* mover = &balls_[nearby->ball];
        DiskSpaceBall* other = &balls_[index];
        if (mover->asleep && other->asleep) continue;
        const double overlap = OverlapOf(*mover, *other);
        if (overlap > -kTouchingGap) mover->nearOthers = other->nearOthers = true;
        const bool deep = overlap > std::max(kStirringOverlap, kDeepOverlap * std::min(mover->radius, other->radius));
        if (deep) mover->overlapped = other->overlapped = true;
        if (mover->asleep || other->asleep) {
          DiskSpaceBall& sleeper = mover->asleep ? *mover : *other;
          DiskSpaceBall& waker = mover->asleep ? *other : *mover;
          if (&waker == grabbed ? overlap > kToleratedOverlap
                                : deep || (waker.IsStirring() && overlap > kStirringOverlap)) {
            sleeper.Wake();
            Unsettle();
          } else if (overlap > 0 && Dot(sleeper.position - waker.position, Middle() - waker.position) > 0) {
            waker.held = true;
          }
        }
        if (mover == grabbed || mover->asleep) std::swap(mover, other);
        const bool pinned = other == grabbed || other->asleep;
        if (mover == grabbed || mover->asleep) continue;  // both hold
        Collide(*mover, *other, pinned, Middle());
      }
    }
  }
}

double DiskSpaceBallsView::FittingScale() const {
  if (balls_.empty() || !HasRoom()) return 1;
  const BallVector room = Middle() * kFilledShare;
  double extent = 0;
  for (const DiskSpaceBall& ball : balls_) {
    const BallVector offset = ball.position - Middle();
    extent =
        std::max({extent, (std::abs(offset.x) + ball.radius) / room.x, (std::abs(offset.y) + ball.radius) / room.y});
  }
  return std::clamp(1 / extent, kSmallestScale, kLargestScale);
}

BallVector DiskSpaceBallsView::ModelToScreen(BallVector point) const {
  return ScaledAbout(ScaledAbout(point, Middle(), view_scale_), zoom_center_, zoom_);
}

BallVector DiskSpaceBallsView::ScreenToModel(BallVector point) const {
  return ScaledAbout(ScaledAbout(point, zoom_center_, 1 / zoom_), Middle(), 1 / view_scale_);
}

std::vector<VisibleBall> DiskSpaceBallsView::VisibleBalls() const {
  const DiskSpaceViewItem* const selected = SelectedItem();
  std::vector<VisibleBall> visible;
  visible.reserve(balls_.size());
  for (const DiskSpaceBall& ball : balls_) {
    if (ball.ShownRadius() <= kSmallestShownRadius) continue;
    visible.push_back(
        {ModelToScreen(ball.position), ball.ShownRadius() * view_scale_ * zoom_, &ball.item == selected, &ball.item});
  }
  return visible;
}

void DiskSpaceBallsView::GrabAt(BallVector point) {
  grab_point_ = ScreenToModel(point);
  const auto hit = std::find_if(balls_.rbegin(), balls_.rend(), [this](const DiskSpaceBall& ball) {
    return Length(ball.position - grab_point_) <= ball.ShownRadius();
  });
  selected_key_ = grabbed_key_ = hit == balls_.rend() ? std::wstring() : hit->item.key;
  if (hit == balls_.rend()) return;
  hit->Wake();
  Unsettle();
}

void DiskSpaceBallsView::DragTo(BallVector point) {
  DiskSpaceBall* const ball = FindBall(balls_, grabbed_key_);
  if (!ball || ScreenToModel(point) == grab_point_) return;
  grab_point_ = ScreenToModel(point);
  ball->Wake();
  Unsettle();
}

void DiskSpaceBallsView::Release() {
  if (DiskSpaceBall* const ball = FindBall(balls_, grabbed_key_)) {
    ball->Wake();  // the pull has it again
    Unsettle();
  }
  grabbed_key_.clear();
}

const DiskSpaceViewItem* DiskSpaceBallsView::SelectedItem() const {
  const DiskSpaceBall* const ball = FindBall(balls_, selected_key_);
  return ball ? &ball->item : nullptr;
}

void DiskSpaceBallsView::Zoom(double amount, BallVector point) {
  zoom_target_ = std::clamp(zoom_target_ * std::exp(kZoomPerAmount * amount), kSmallestZoom, kLargestZoom);
  zoom_center_ = point;
}

}  // namespace zorv::host
