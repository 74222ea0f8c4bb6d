/*
 * Runs the strip's child window: it places figures and occupants, paints them, and turns mouse and
 * keyboard input into actions. Layout divides the width, occupants from the right and figures in
 * the rest, and LayoutFigures refills the figures' part on each shown snapshot, overdue change or
 * notice. Painting, hit testing and keyboard targets all read the rectangles stored by these two,
 * so figures_ and figure_rects_ must keep matching indexes. Tooltips are registered from the same
 * rectangles and ask for their text only when they are about to show.
 */
#include "host/shell/status_strip.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "host/render/controls.h"
#include "host/render/gdi.h"
#include "host/render/glyphs.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/shell/control_ids.h"

namespace zorv::host {
namespace {

constexpr wchar_t kStripClass[] = L"ZORV.TaskManager.StatusStrip";
constexpr int kMargin = 12;
// At the right end the recording controls' digits stand 16 DIPs from the edge, their badge reaching 2 beyond them. They
// keep 8 DIPs of their own for the separator on their left, so that the lamps stand 16 from their buttons.
constexpr int kEndMargin = 14, kItemGap = 8;
constexpr int kGap = 18;
constexpr int kGlyphSize = 14;
constexpr int kGlyphGap = 5;
constexpr int kTooltipWidth = 420;

void PaintFigure(const PaintContext& context, const StatusFigure& figure, RECT rect, HFONT font) {
  const Theme& theme = context.theme;
  // A warning's colour takes precedence over a link's, so a warning that can be clicked still
  // looks like a warning.
  const COLORREF color = figure.warning ? theme.WarningColor()
                         : figure.item  ? theme.LinkColor()
                                        : theme.SecondaryTextColor();
  if (figure.warning) {
    DrawGlyph(context.dc, Glyph::kWarning, TakeLeft(rect, context.Scale(kGlyphSize)), color);
    TakeLeft(rect, context.Scale(kGlyphGap));
  }
  DrawTextClippedRaw(context.dc, figure.text, rect, {font, color});
}

}  // namespace

// The callbacks registered here capture `this`, so the strip has to exist for as long as its
// window or the feed can call them.
StatusStrip::StatusStrip(MessageRouter& messages, SnapshotFeed& snapshots) : snapshots_(snapshots) {
  window_ = CreateWindowTranslated({.className = kStripClass,
                                    .style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP,
                                    .parent = messages.Window(),
                                    .id = IDC_STATUS_STRIP},
                                   [this](const Message& message) { return HandleMessage(message); });
  snapshots.OnSnapshot(SnapshotFeed::Stage::kShow, [this, main_window = messages.Window()] {
    if (!IsWindowShowing(main_window)) return;
    LayoutFigures();
    // The text comes from a callback, so a tooltip that is already open has to be told to fetch it
    // again for the new snapshot.
    if (tooltip_window_ && IsWindowVisible(tooltip_window_)) SendMessageW(tooltip_window_, TTM_UPDATE, 0, 0);
  });
  // Becoming overdue brings no new snapshot, so the figures need this second trigger to gain their
  // stale marks.
  snapshots.OnOverdue([this] { LayoutFigures(); });
}

// Only the address is stored, so the item must outlive its use here. It has no rectangle until the
// next Layout, and a second item in the same slot replaces the first.
void StatusStrip::AddItem(StripSlot slot, IStripItem& item) { occupants_[static_cast<int>(slot)].item = &item; }

// At 96 DPI, a strip 600 wide leaves 12 to 586 inside its margins. Occupants 100 and 50 wide take
// 486 to 586 and 428 to 478, and after another margin the figures have 12 to 416.
void StatusStrip::Layout() {
  const int dpi = WindowDpi(window_);
  RECT rest = ClientRect(window_);
  TakeLeft(rest, ScaleForDpi(kMargin, dpi));
  TakeRight(rest, ScaleForDpi(kEndMargin, dpi));
  bool first = true;
  for (Occupant& occupant : occupants_) {
    const int width = occupant.item ? occupant.item->Width(dpi) : 0;
    // The exchange runs only for an occupant with a width, so a hidden one neither costs a gap nor
    // counts as the first.
    if (width > 0 && !std::exchange(first, false)) TakeRight(rest, ScaleForDpi(kItemGap, dpi));
    occupant.rect = TakeRight(rest, width);
  }
  if (!first) TakeRight(rest, ScaleForDpi(kMargin, dpi));
  figure_area_ = rest;
  // LayoutFigures returns early when the figures are unchanged. Without this clearing, the same
  // texts would keep rectangles computed for the old area.
  figures_.clear();
  LayoutFigures();
  // LayoutFigures rebuilds the tooltips only when the cut figures change, but here the occupants
  // may have moved as well.
  UpdateStatusStripTooltips();
  InvalidateRect(window_, nullptr, FALSE);
}

// This repaints the item in the place it already has. A change of width needs Layout instead.
void StatusStrip::InvalidateItem(const IStripItem& item) {
  for (const Occupant& occupant : occupants_) {
    if (occupant.item == &item) InvalidateRect(window_, &occupant.rect, FALSE);
  }
}

// The pointer is kept and its text translated again at each layout, so the string must stay valid
// while the notice shows. Null ends the notice and brings the figures back.
void StatusStrip::ShowNotice(const wchar_t* english) {
  notice_ = english;
  LayoutFigures();
}

// One action is held per item, at the index of its enum value, and a later call replaces it.
void StatusStrip::OnClick(StatusItem item, std::function<void()> action) {
  actions_[static_cast<int>(item)] = std::move(action);
}

// A figure that was left out for lack of room counts as absent, so callers must be ready for no
// rectangle.
std::optional<RECT> StatusStrip::StatusItemRect(StatusItem item) const {
  for (std::size_t i = 0; i < figures_.size(); ++i) {
    if (figures_[i].item == item && !IsEmpty(figure_rects_[i])) return figure_rects_[i];
  }
  return std::nullopt;
}

MessageResult StatusStrip::HandleMessage(const Message& message) {
  switch (message.id) {
    case WM_PAINT: {
      const ScopedPaint paint(window_);
      PaintStatusStrip(paint.Dc(), paint.Area());
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintStatusStrip(reinterpret_cast<HDC>(message.wParam), ClientRect(window_));
      return 0;
    case WM_MOUSEMOVE:
      SetCursor(LoadCursorW(nullptr, ItemAt(message.Point()) ? IDC_HAND : IDC_ARROW));
      return 0;
    // Both are claimed as handled: the cursor is chosen on each mouse move, and painting fills the
    // whole background itself, so erasing first would only flicker.
    case WM_SETCURSOR:
    case WM_ERASEBKGND:
      return TRUE;
    case WM_LBUTTONUP:
      Click(message.Point());
      return 0;
    case WM_GETDLGCODE: {
      // Enter follows a link here, and must not reach the window's default button.
      const auto* key = reinterpret_cast<const MSG*>(message.lParam);
      // Asking for the arrows keeps the dialog's own navigation from taking Left and Right before
      // PressKey sees them. lParam is null when the query concerns no particular message, hence
      // the test of `key`.
      return DLGC_WANTARROWS | (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN ? DLGC_WANTMESSAGE : 0);
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
      // A key that PressKey does not use is left unhandled, so that default processing still gets
      // it.
      return PressKey(message.wParam) ? MessageResult(0) : std::nullopt;
    case WM_NOTIFY:
      if (auto& request = message.Data<NMTTDISPINFOW>(); request.hdr.code == TTN_GETDISPINFOW) {
        // Tool ids start at 1, so the index is one less. An id of 0 would wrap to a huge index and
        // fail the bounds check below.
        const std::size_t index = request.hdr.idFrom - 1;
        // The tooltip control reads the text through a pointer after this handler returns, so it
        // must live in a member and not in a local.
        tooltip_text_ = index < tooltips_.size() ? tooltips_[index].text() : L"";
        request.lpszText = tooltip_text_.data();
      }
      return 0;
    default:
      return std::nullopt;
  }
}

void StatusStrip::LayoutFigures() {
  const int dpi = WindowDpi(window_);
  const UiFonts& fonts = CreateUiFonts(dpi);
  const StatusStripRoom room{.width = Width(figure_area_),
                             .gap = ScaleForDpi(kGap, dpi),
                             .glyph = ScaleForDpi(kGlyphSize + kGlyphGap, dpi),
                             .measure = [&](std::wstring_view text, bool smaller) {
                               return static_cast<int>(MeasureText(smaller ? fonts.body85 : fonts.body, text).cx);
                             }};
  const core::SharedSnapshot& snapshot = snapshots_.LatestSnapshot();
  FittedStatusFigures fitted;
  if (notice_) {
    // Half a warning still warns, and its tooltip says the rest.
    fitted = {.figures = {{.text = TranslateText(notice_), .warning = true}}};
    // The notice takes its own width but no more than there is. With a text of 300, a glyph of 19
    // and room for 250 it gets 250, and so counts as cut below and receives a tooltip.
    fitted.widths = {std::min(room.measure(fitted.figures[0].text, false) + room.glyph, room.width)};
  } else if (snapshot) {
    // With neither a notice nor a snapshot, `fitted` stays empty and the strip shows no figures.
    fitted = FitStatusFigures(*snapshot, snapshots_.IsOverdue(), room);
  }
  const HFONT font = fitted.smaller ? fonts.body85 : fonts.body;
  // Most of the work below is skipped when a new snapshot reads the same. The font is compared
  // too, as the same texts may have moved to the smaller one.
  if (fitted.figures == figures_ && font == figure_font_) return;
  figures_ = std::move(fitted.figures);
  figure_font_ = font;

  // Repeats the left-to-right walk of the fitting: a figure takes its width and then a gap, and
  // one with no width takes neither. The two must agree, or the last figures would run out of the
  // area.
  RECT rest = figure_area_;
  figure_rects_.clear();
  std::vector<CutFigure> cut;
  for (std::size_t i = 0; i < figures_.size(); ++i) {
    const StatusFigure& figure = figures_[i];
    figure_rects_.push_back(TakeLeft(rest, fitted.widths[i]));
    const RECT& shown = figure_rects_.back();
    const int glyph = figure.warning ? room.glyph : 0;
    if (!IsEmpty(shown) && MeasureText(font, figure.text).cx + glyph > Width(shown))
      cut.push_back({shown, figure.text});
    if (!IsEmpty(shown)) TakeLeft(rest, room.gap);
  }
  // The ring may move from a figure that went to an occupant's part.
  InvalidateRect(window_, GetFocus() == window_ ? nullptr : &figure_area_, FALSE);
  // Made anew, a tooltip would vanish from under the pointer with every second's figures.
  if (cut != cut_figures_) {
    // The list is stored before the rebuild, which reads cut_figures_ to make its tools.
    cut_figures_ = std::move(cut);
    UpdateStatusStripTooltips();
  }
}

void StatusStrip::UpdateStatusStripTooltips() {
  const int dpi = WindowDpi(window_);
  TOOLINFOW tool = {.cbSize = sizeof(tool), .uFlags = TTF_SUBCLASS, .hwnd = window_, .lpszText = LPSTR_TEXTCALLBACKW};
  // The old tools are removed by id, so this must run while tooltips_ still has its old size. A
  // list that is not empty implies that the tooltip window exists, since it is created before any
  // tool is added.
  for (tool.uId = 1; tool.uId <= tooltips_.size(); ++tool.uId) {
    SendMessageW(tooltip_window_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  tooltips_.clear();
  for (const CutFigure& cut : cut_figures_) tooltips_.push_back({cut.rect, [text = cut.text] { return text; }});
  for (const Occupant& occupant : occupants_) {
    if (IsEmpty(occupant.rect)) continue;
    // An occupant is asked only while it has room, and its tooltips follow those of the cut
    // figures, which sets their ids.
    for (StripTooltip& tooltip : occupant.item->Tooltips(occupant.rect, dpi)) tooltips_.push_back(std::move(tooltip));
  }
  if (tooltips_.empty()) return;

  // The window is made when the first tooltip is needed and then reused. Theme and maximum width
  // are applied at each rebuild, as both may have changed.
  if (!tooltip_window_) {
    tooltip_window_ = CreateWindowTranslated({.className = TOOLTIPS_CLASSW,
                                              .style = WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                              .exStyle = WS_EX_TOPMOST,
                                              .parent = window_});
  }
  ApplyDarkModeToWindow(tooltip_window_);
  SendMessageW(tooltip_window_, TTM_SETMAXTIPWIDTH, 0, ScaleForDpi(kTooltipWidth, dpi));
  for (tool.uId = 1; tool.uId <= tooltips_.size(); ++tool.uId) {
    tool.rect = tooltips_[tool.uId - 1].rect;
    SendMessageW(tooltip_window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void StatusStrip::PaintStatusStrip(HDC dc, const RECT& area) {
  const BufferedDc buffer(dc, area);
  const PaintContext context{buffer.Get(), WindowDpi(window_)};
  RECT bounds = ClientRect(window_);
  FillSolid(context.dc, TakeTop(bounds, 1), context.theme.BorderColor());
  FillSolid(context.dc, bounds, context.theme.PanelBackgroundColor());
  for (std::size_t i = 0; i < figures_.size(); ++i) {
    if (!IsEmpty(figure_rects_[i])) PaintFigure(context, figures_[i], figure_rects_[i], figure_font_);
  }
  for (const Occupant& occupant : occupants_) {
    if (!IsEmpty(occupant.rect) && context.NeedsPaint(occupant.rect)) occupant.item->Paint(context, occupant.rect);
  }
  if (GetFocus() != window_) return;
  const std::vector<KeyTarget> targets = KeyboardTargets();
  if (const std::optional<std::size_t> focused = FocusedTarget(targets)) {
    const KeyTarget& target = targets[*focused];
    // A figure's rectangle is its text's line; an occupant's part gives its ring itself.
    RECT ring = target.occupant ? target.rect : Inset(target.rect, -context.Scale(2), context.Scale(3));
    DrawFocusRect(context.dc, &ring);
  }
}

std::optional<StatusItem> StatusStrip::ItemAt(POINT point) const {
  for (std::size_t i = 0; i < figures_.size(); ++i) {
    if (Contains(figure_rects_[i], point)) return figures_[i].item;
  }
  return std::nullopt;
}

// What a click acts on, left to right: a notice or the links among the figures, then the occupants' parts.
std::vector<StatusStrip::KeyTarget> StatusStrip::KeyboardTargets() const {
  std::vector<KeyTarget> targets;
  for (std::size_t i = 0; i < figures_.size(); ++i) {
    const std::optional<StatusItem> link = figures_[i].item;
    // A notice can be clicked although it has no link, whereas a link counts only once an action
    // was set for it.
    if (!IsEmpty(figure_rects_[i]) && (notice_ || (link && actions_[static_cast<int>(*link)])))
      targets.push_back({.link = notice_ ? std::nullopt : link, .rect = figure_rects_[i]});
  }
  const int dpi = WindowDpi(window_);
  // Slots are numbered from the right end inwards, so going backwards yields them left to right.
  for (auto occupant = std::rbegin(occupants_); occupant != std::rend(occupants_); ++occupant) {
    if (IsEmpty(occupant->rect)) continue;
    const std::vector<RECT> parts = occupant->item->ClickTargets(occupant->rect, dpi);
    for (std::size_t part = 0; part < parts.size(); ++part)
      targets.push_back({.occupant = occupant->item, .part = part, .rect = parts[part]});
  }
  return targets;
}

// The target that the user moved to, or the first while that one is gone.
std::optional<std::size_t> StatusStrip::FocusedTarget(const std::vector<KeyTarget>& targets) const {
  if (targets.empty()) return std::nullopt;
  const auto found =
      std::ranges::find_if(targets, [this](const KeyTarget& target) { return target.IsSameAs(keyboard_focus_); });
  // Falling back to the first target leaves keyboard_focus_ as it was, so the ring returns to the
  // user's choice when that target reappears.
  return found == targets.end() ? 0 : static_cast<std::size_t>(found - targets.begin());
}

// Left and Right move between the targets, and Enter or Space clicks the one in the ring.
bool StatusStrip::PressKey(WPARAM key) {
  const std::vector<KeyTarget> targets = KeyboardTargets();
  const std::optional<std::size_t> focused = FocusedTarget(targets);
  if (key == VK_LEFT || key == VK_RIGHT) {
    if (focused) {
      const std::size_t count = targets.size();
      // Adding count - 1 steps back without going below zero. With three targets and the first
      // focused, Left gives (0 + 2) % 3 = 2, the last one.
      keyboard_focus_ = targets[(*focused + (key == VK_RIGHT ? 1 : count - 1)) % count];
    }
    InvalidateRect(window_, nullptr, FALSE);
    return true;
  }
  if (key != VK_RETURN && key != VK_SPACE) return false;
  // The keyboard goes through Click as the mouse does, so a target's centre must lie where Click
  // finds that same target.
  if (focused) Click(Center(targets[*focused].rect));
  return true;
}

void StatusStrip::Click(POINT point) {
  for (const Occupant occupant : occupants_) {
    if (Contains(occupant.rect, point)) return occupant.item->Click(point, occupant.rect);
  }
  // While a notice shows, a click anywhere outside the occupants dismisses it and does nothing
  // else.
  if (notice_) return ShowNotice(nullptr);
  if (const std::optional<StatusItem> item = ItemAt(point)) {
    if (const auto& action = actions_[static_cast<int>(*item)]) action();
  }
}

}  // namespace zorv::host
