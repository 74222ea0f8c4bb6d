#include "host/shell/animator.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "core/model/clock.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr std::size_t kMaximumDirtyRects = 256;
constexpr double kMergeWaste = 1.25;

double Area(const RECT& rect) { return static_cast<double>(Width(rect)) * Height(rect); }

}  // namespace

void AddDirtyRect(std::vector<RECT>& rects, const RECT& rect) {
  if (std::ranges::any_of(rects, [&](const RECT& known) { return known == rect; })) return;
  if (rects.size() >= kMaximumDirtyRects) rects = {std::accumulate(rects.begin(), rects.end(), RECT{}, Union)};
  rects.push_back(rect);
}

std::vector<RECT> MergeDirtyRects(std::vector<RECT> rects) {
  std::vector<RECT> merged;
  while (!rects.empty()) {
    const RECT rect = rects.back();
    rects.pop_back();
    const auto partner = std::ranges::find_if(merged, [&](const RECT& other) {
      return Area(Union(rect, other)) <= kMergeWaste * (Area(rect) + Area(other));
    });
    if (partner == merged.end()) {
      merged.push_back(rect);
    } else {
      rects.push_back(Union(rect, *partner));  // now that it has grown, it may join another
      merged.erase(partner);
    }
  }
  return merged;
}

Animator::Animator(MessageRouter& messages, SettingsStore& settings) : messages_(messages), settings_(settings) {
  messages.OnFrameTimer(IDT_DEFERRED_REPAINT, [this] { RepaintRequested(); });
  settings.Watch(&AppSettings::visualFrameRate, [this] {
    messages_.StopTimer(IDT_DEFERRED_REPAINT);
    ArmAnimationTimer();
  });
}

UINT Animator::FramePeriod() const {
  const UINT rate = settings_->visualFrameRate;
  return rate == 0 ? 0 : (1000 + rate - 1) / rate;
}

void Animator::RequestFrame(HWND window, std::span<const RECT> rects) {
  if (rects.empty() || FramePeriod() == 0) return;
  std::vector<RECT>& requested = requested_[window];
  for (const RECT& rect : rects) AddDirtyRect(requested, rect);
  ArmAnimationTimer();
}

void Animator::SetGpuPathReady(bool ready) {
  if (std::exchange(gpu_path_ready_, ready) == ready) return;
  // Without the device, what asked for a frame waits for the next ordinary paint.
  if (ready) {
    ArmAnimationTimer();
  } else {
    messages_.StopTimer(IDT_DEFERRED_REPAINT);
  }
}

void Animator::NotePaint(std::int64_t started_ns) {
  const std::int64_t now = core::SteadyNowNs();
  // A paint that falls into a rest, as a new snapshot's may, does not count towards it.
  rest_until_ns_ = std::max(rest_until_ns_, started_ns) + 2 * (now - started_ns);
  rest_until_ns_ = std::min(rest_until_ns_, now + core::kNsPerSecond);
}

bool Animator::IsReadyForFrame() const { return core::SteadyNowNs() >= rest_until_ns_; }

void Animator::DropHiddenWindows() {
  // A window that comes back is painted whole, and then asks again.
  std::erase_if(requested_, [](const auto& request) {
    return !IsWindowVisible(request.first) || !IsWindowShowing(GetAncestor(request.first, GA_ROOT));
  });
}

void Animator::ArmAnimationTimer() {
  DropHiddenWindows();
  if (!requested_.empty() && FramePeriod() != 0 && gpu_path_ready_ && !messages_.IsTimerRunning(IDT_DEFERRED_REPAINT)) {
    messages_.StartTimer(IDT_DEFERRED_REPAINT, FramePeriod());
  }
}

void Animator::JoinFrame() {
  if (!gpu_path_ready_) return;
  for (auto& [window, rects] : std::exchange(requested_, {})) {
    for (const RECT& rect : MergeDirtyRects(std::move(rects))) InvalidateRect(window, &rect, FALSE);
  }
}

void Animator::RepaintRequested() {
  DropHiddenWindows();
  if (requested_.empty()) return messages_.StopTimer(IDT_DEFERRED_REPAINT);
  if (IsReadyForFrame()) JoinFrame();
}

}  // namespace zorv::host
