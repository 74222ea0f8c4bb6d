/*
 * Puts a stop button, a record button and a running clock into the status strip. Painting, clicks,
 * tooltips and focus targets each work out the same layout from the rectangle they are given, so
 * they agree on where the buttons are. The recording state and the elapsed time are pushed in from
 * outside, and presses go out through the two callbacks. The controls do not start or stop
 * anything themselves.
 */
#include "host/recorder/video/recording_controls.h"

#include <algorithm>
#include <utility>

#include "core/model/clock.h"
#include "host/recorder/video/video_writer.h"
#include "host/render/gdi.h"
#include "host/render/led_text.h"
#include "host/render/rect.h"
#include "host/render/text.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

constexpr int kSeparatorRoom = 8, kButtonWidth = 28, kButtonHeight = 20, kGap = 7;
constexpr int kClockFontHeight = 19, kClockPadding = 2, kFocusRingOffset = 2;
constexpr COLORREF kRecordColor = RGB(232, 62, 52);
// One nanosecond short of 100 hours, which keeps the hours to two digits.
constexpr std::int64_t kClockLimitNs = core::kNsPerSecond * 3600 * 100 - 1;

struct ControlsLayout {
  RECT separator, stop, record, clock;
};

struct ButtonColors {
  COLORREF fill, outline, glyph;
};

LedTextStyle ClockStyle(int dpi) {
  return {.fontHeight = ScaleForDpi(kClockFontHeight, dpi), .narrowSeparators = true};
}

ControlsLayout RecordingControlsLayout(const RECT& rect, int dpi) {
  RECT rest = CenteredIn(rect, Width(rect), ScaleForDpi(kButtonHeight, dpi));
  // Cuts a piece off the left of what remains, then drops the gap after it.
  const auto take = [&](int width, int gap) {
    const RECT taken = TakeLeft(rest, width);
    TakeLeft(rest, gap);
    return taken;
  };
  const int button = ScaleForDpi(kButtonWidth, dpi), gap = ScaleForDpi(kGap, dpi);
  // Braced initializers are evaluated from left to right, so the pieces are cut in the order of
  // the fields and the clock gets the rest. The separator is one pixel wide, and its gap is one
  // less than the scaled room to make up for that.
  return {take(1, ScaleForDpi(kSeparatorRoom, dpi) - 1), take(button, gap), take(button, gap), rest};
}

COLORREF Grey(const Theme& theme, BYTE when_dark, BYTE when_light) {
  return theme.ThemeColor(RGB(when_dark, when_dark, when_dark), RGB(when_light, when_light, when_light));
}

// Alpha runs from 0, all background, to 255, all color.
COLORREF Over(COLORREF background, COLORREF color, int alpha) { return BlendColor(background, color, alpha / 255.0); }

// Active wins over dimmed. An active button is filled with its glyph color and shows a white
// glyph.
ButtonColors ColorsOfButton(const Theme& theme, COLORREF glyph, bool active, bool dimmed) {
  const COLORREF strip = theme.PanelBackgroundColor();
  const COLORREF fill = Grey(theme, 64, 214), outline = Grey(theme, 96, 168);
  if (active) return {glyph, Over(glyph, outline, 200), theme.ApplyDisplayMode(RGB(255, 255, 255))};
  if (!dimmed) return {Over(strip, fill, 140), Over(strip, outline, 200), glyph};
  // Dimming is a fading towards the strip, which reads as "disabled" on a light one too.
  return {Over(strip, fill, 49), Over(strip, outline, 70), Over(strip, glyph, 89)};
}

void PaintRecordingButton(HDC dc, const RECT& rect, const ButtonColors& colors, bool square) {
  FillSolid(dc, rect, colors.fill);
  FrameSolid(dc, rect, colors.outline);
  // Halving and doubling keeps the disc's diameter even, so that the radius is a whole number. A
  // height of 20 gives a disc of 4 * 2 = 8, and a square of 10.
  const int size = square ? Height(rect) / 2 : MulDiv(Height(rect), 18, 100) * 2;
  const RECT glyph = CenteredIn(rect, size, size);
  if (square) return FillSolid(dc, glyph, colors.glyph);
  FillRounded(dc, glyph, size / 2, colors.glyph);
}

void PaintRecordingClock(const PaintContext& context, const RECT& rect, std::optional<std::int64_t> elapsed_ns) {
  const Theme& theme = context.theme;
  const bool dark = theme.UsesDarkChrome();
  FillRounded(context.dc, rect, context.Scale(2),
              dark ? theme.ApplyDisplayMode(RGB(6, 10, 14)) : RecordingBadgeBackground());
  LedTextStyle style = ClockStyle(context.dpi);
  // The text color depends on whether a time has been set and not on its value, so a recording at
  // zero looks different from an idle clock.
  style.lit = theme.ApplyDisplayMode(RecordingBadgeTextColor(elapsed_ns.has_value(), !dark));
  style.unlitCells = dark;
  POINT center = Center(rect);
  center.y += LedFontMetricsFor(style.fontHeight).lift;
  DrawLedDigits(context, FormatRecordingClock(elapsed_ns.value_or(0)), center, style);
}

}  // namespace

// The last field counts frames within the second, not hundredths. At 30 frames a second, 1.5 s
// would be 45 frames and read 00:00:01.15. Negative times show as zero.
std::wstring FormatRecordingClock(std::int64_t elapsed_ns) {
  const long long frames =
      std::clamp<std::int64_t>(elapsed_ns, 0, kClockLimitNs) * kVideoFrameRate / core::kNsPerSecond;
  const long long seconds = frames / kVideoFrameRate;
  return WidePrintf(L"%02lld:%02lld:%02lld.%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60,
                    frames % kVideoFrameRate);
}

RecordingControls::RecordingControls(StatusStrip& strip, std::function<void()> stop, std::function<void()> record)
    : strip_(strip), stop_(std::move(stop)), record_(std::move(record)) {
  // The strip is given a reference to this object, which must therefore not move while the strip
  // uses it.
  strip.AddItem(StripSlot::kRecording, *this);
}

void RecordingControls::SetRecording(bool recording) {
  recording_ = recording;
  // Clears the last time at both start and stop, so the clock shows zero until SetElapsed is next
  // called.
  elapsed_ns_.reset();
  strip_.InvalidateItem(*this);
}

void RecordingControls::SetElapsed(std::int64_t elapsed_ns) {
  elapsed_ns_ = elapsed_ns;
  // Redraws only the clock, where Paint last put it, and spares the buttons at each tick.
  InvalidateRect(strip_.Window(), &clock_rect_, FALSE);
}

// Must add up the same scaled pieces that RecordingControlsLayout takes, because the clock gets
// only what is left. At 96 DPI that is 8 + 2 * (28 + 7) = 78 pixels before the clock.
int RecordingControls::Width(int dpi) const {
  const int button = ScaleForDpi(kButtonWidth, dpi) + ScaleForDpi(kGap, dpi);
  // Measured from a fixed text, so the width does not change while the time runs.
  const int clock = MeasureLedText(FormatRecordingClock(0), ClockStyle(dpi)) + 2 * ScaleForDpi(kClockPadding, dpi);
  return ScaleForDpi(kSeparatorRoom, dpi) + 2 * button + clock;
}

void RecordingControls::Paint(const PaintContext& context, const RECT& rect) {
  const Theme& theme = context.theme;
  const ControlsLayout layout = RecordingControlsLayout(rect, context.dpi);
  FillSolid(context.dc, layout.separator, Grey(theme, 72, 202));
  // Stop is never shown as active and is dimmed while nothing is recorded. Record is never dimmed
  // and lights up during a recording.
  PaintRecordingButton(context.dc, layout.stop, ColorsOfButton(theme, Grey(theme, 176, 96), false, !recording_), true);
  PaintRecordingButton(context.dc, layout.record,
                       ColorsOfButton(theme, theme.ApplyDisplayMode(kRecordColor), recording_, false), false);
  PaintRecordingClock(context, layout.clock, elapsed_ns_);
  // Kept for SetElapsed, which is given no rectangle.
  clock_rect_ = layout.clock;
}

// Does not look at the recording state, so either callback can run at any time and has to deal
// with that itself.
void RecordingControls::Click(POINT point, const RECT& rect) {
  const ControlsLayout layout = RecordingControlsLayout(rect, WindowDpi(strip_.Window()));
  if (Contains(layout.stop, point)) stop_();
  if (Contains(layout.record, point)) record_();
}

std::vector<StripTooltip> RecordingControls::Tooltips(const RECT& rect, int dpi) const {
  const ControlsLayout layout = RecordingControlsLayout(rect, dpi);
  return {{layout.stop, [] { return TranslateText(L"Stop recording"); }},
          {layout.record, [] { return TranslateText(L"Start recording"); }}};
}

std::vector<RECT> RecordingControls::ClickTargets(const RECT& rect, int dpi) const {
  const ControlsLayout layout = RecordingControlsLayout(rect, dpi);
  // A negative inset enlarges the rectangle, which leaves room for the focus ring outside the
  // button.
  const int offset = -ScaleForDpi(kFocusRingOffset, dpi);
  return {Inset(layout.stop, offset, offset), Inset(layout.record, offset, offset)};
}

}  // namespace zorv::host
