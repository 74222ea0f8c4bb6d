// The strip at the foot of the main window: a few figures at the left, and room at the right for other components'
// lamps and controls. User-interface thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/render/paint_context.h"
#include "host/render/rect.h"
#include "host/shell/message_router.h"
#include "host/shell/snapshot_feed.h"
#include "host/shell/status_figures.h"

namespace zorv::host {

struct StripTooltip {
  RECT rect;
  std::function<std::wstring()> text;
};

// An occupant of the strip's right end. `rect` is its own part, as high as the strip, in the strip's coordinates.
class IStripItem {
 public:
  virtual ~IStripItem() = default;

  virtual int Width(int dpi) const = 0;  // 0 hides it
  virtual void Paint(const PaintContext& context, const RECT& rect) = 0;
  virtual void Click(POINT /*point*/, const RECT& /*rect*/) {}
  virtual std::vector<StripTooltip> Tooltips(const RECT& /*rect*/, int /*dpi*/) const { return {}; }
  // The parts that a click acts on, left to right, each as the rectangle that the keyboard's focus ring draws. Enter
  // or Space clicks at its centre.
  virtual std::vector<RECT> ClickTargets(const RECT& /*rect*/, int /*dpi*/) const { return {}; }
};

enum class StripSlot { kRecording, kDiskLights };  // from the right end inwards

class StatusStrip {
 public:
  StatusStrip(MessageRouter& messages, SnapshotFeed& snapshots);

  HWND Window() const { return window_; }

  void AddItem(StripSlot slot, IStripItem& item);
  // Call when an item's width or tooltips changed. It also repaints.
  void Layout();
  void InvalidateItem(const IStripItem& item);

  // A line for the user that needs no dialog. It stands in for the figures until it is clicked.
  void ShowNotice(const wchar_t* english);

  void OnClick(StatusItem item, std::function<void()> action);
  std::optional<RECT> StatusItemRect(StatusItem item) const;

 private:
  struct Occupant {
    IStripItem* item = nullptr;
    RECT rect{};
  };

  // What the keyboard can click. A figure is known by its link and an occupant's part by its place, so that the ring
  // stays on what the user chose while the figures beside it change.
  struct KeyTarget {
    std::optional<StatusItem> link;        // a figure's; none for a notice
    const IStripItem* occupant = nullptr;  // none for a figure
    std::size_t part = 0;
    RECT rect{};

    bool IsSameAs(const KeyTarget& other) const {
      return link == other.link && occupant == other.occupant && part == other.part;
    }
  };

  MessageResult HandleMessage(const Message& message);
  void LayoutFigures();
  void UpdateStatusStripTooltips();
  void PaintStatusStrip(HDC dc, const RECT& area);
  std::optional<StatusItem> ItemAt(POINT point) const;
  void Click(POINT point);
  std::vector<KeyTarget> KeyboardTargets() const;
  std::optional<std::size_t> FocusedTarget(const std::vector<KeyTarget>& targets) const;
  bool PressKey(WPARAM key);

  const SnapshotFeed& snapshots_;
  Occupant occupants_[2];
  std::function<void()> actions_[2];
  std::vector<StatusFigure> figures_;
  std::vector<RECT> figure_rects_;  // empty for a figure that has no room
  HFONT figure_font_ = nullptr;
  const wchar_t* notice_ = nullptr;
  KeyTarget keyboard_focus_;  // the first target until an arrow moves it
  RECT figure_area_{};
  struct CutFigure {  // one whose words do not all fit
    RECT rect{};
    std::wstring text;
    bool operator==(const CutFigure&) const = default;
  };
  std::vector<CutFigure> cut_figures_;
  std::vector<StripTooltip> tooltips_;
  std::wstring tooltip_text_;
  HWND window_ = nullptr;
  HWND tooltip_window_ = nullptr;
};

}  // namespace zorv::host
