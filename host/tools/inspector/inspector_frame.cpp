#include "host/tools/inspector/inspector_frame.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/tools/inspector/inspector_list.h"

namespace zorv::host {
namespace {

// Of the whole window, as the saved size is.
constexpr SIZE kSmallestWindow{560, 640};
constexpr int kLongestSide = 32'000;

constexpr int kMargin = 16;
constexpr int kGap = 6;
constexpr int kSectionGap = 10;
constexpr int kIconSize = 32;
constexpr int kNameHeight = 24;
constexpr int kLineHeight = 18;
constexpr int kButtonHeight = 28;
constexpr int kNarrowestButton = 84;
constexpr int kFilterWidth = 160;
constexpr int kCommandLineHeight = 58;

constexpr DWORD kOneLine = SS_ENDELLIPSIS | SS_NOPREFIX;
constexpr DialogControl kControls[] = {
    {.kind = ControlKind::kLabel, .id = IDC_INSPECTOR_NAME, .style = kOneLine, .font = &UiFonts::subtitle},
    {.kind = ControlKind::kLabel, .id = IDC_INSPECTOR_HEADER, .style = kOneLine, .secondary = true},
    {.kind = ControlKind::kButton, .id = IDC_INSPECTOR_REFRESH, .text = N_(L"Refresh")},
    {.kind = ControlKind::kListView, .id = IDC_INSPECTOR_PROPERTIES, .style = InspectorList::kStyle},
    {.kind = ControlKind::kLabel,
     .id = IDC_INSPECTOR_COMMAND_LINE_LABEL,
     .text = N_(L"Command line"),
     .font = &UiFonts::bodyStrong},
    {.kind = ControlKind::kMultilineEdit, .id = IDC_INSPECTOR_COMMAND_LINE, .style = ES_READONLY},
    {.kind = ControlKind::kLabel,
     .id = IDC_INSPECTOR_ENVIRONMENT_LABEL,
     .text = N_(L"Environment"),
     .style = SS_CENTERIMAGE,
     .font = &UiFonts::bodyStrong},
    {.kind = ControlKind::kEdit, .id = IDC_INSPECTOR_FILTER},
    {.kind = ControlKind::kButton, .id = IDC_INSPECTOR_COPY, .text = N_(L"Copy")},
    {.kind = ControlKind::kListView, .id = IDC_INSPECTOR_ENVIRONMENT, .style = InspectorList::kStyle},
    {.kind = ControlKind::kLabel, .id = IDC_INSPECTOR_SUMMARY, .style = kOneLine, .secondary = true},
};

int ReadSettingIntAtLeast(const AppSettings& settings, std::string_view key, int minimum) {
  const long long value = std::strtoll(settings.GetUiString(key).c_str(), nullptr, 10);
  return value > minimum && value <= std::numeric_limits<int>::max() ? static_cast<int>(value) : minimum;
}

SIZE ClientSizeOf(SIZE window_dips, int dpi) {
  RECT frame{};
  AdjustWindowRectExForDpi(&frame, WS_POPUP | WS_CAPTION | WS_THICKFRAME, FALSE, 0, dpi);
  return {std::min<int>(window_dips.cx, kLongestSide) - DipsFromPixels(Width(frame), dpi),
          std::min<int>(window_dips.cy, kLongestSide) - DipsFromPixels(Height(frame), dpi)};
}

}  // namespace

DialogOptions InspectorDialogOptions(const AppSettings& settings, int dpi) {
  const SIZE saved{ReadSettingIntAtLeast(settings, ui::kProcessInspectorWidthDips, kSmallestWindow.cx),
                   ReadSettingIntAtLeast(settings, ui::kProcessInspectorHeightDips, kSmallestWindow.cy)};
  return {.title = N_(L"Process Inspector"),
          .size = ClientSizeOf(saved, dpi),
          .controls = kControls,
          .resizable = true,
          .minimumSize = ClientSizeOf(kSmallestWindow, dpi),
          .focusId = IDC_INSPECTOR_PROPERTIES};
}

void SaveProcessInspectorSize(SettingsStore& settings, HWND window) {
  const RECT whole = WholeRect(window);
  const auto text = [dpi = WindowDpi(window)](int pixels, int minimum) {
    return std::to_string(std::max(DipsFromPixels(pixels, dpi), minimum));
  };
  settings.Change(
      [](AppSettings& changed, const std::string& width, const std::string& height) {
        changed.SetUiString(ui::kProcessInspectorWidthDips, width);
        changed.SetUiString(ui::kProcessInspectorHeightDips, height);
      },
      text(Width(whole), kSmallestWindow.cx), text(Height(whole), kSmallestWindow.cy));
}

void LayoutProcessInspector(const Dialog& dialog, const RECT& client, int dpi) {
  const auto scale = [dpi](int dips) { return ScaleForDpi(dips, dpi); };
  const auto place = [&](int id, const RECT& rect) { PlaceWindow(dialog.Item(id), rect); };
  const auto place_button = [&](int id, RECT& row) {
    const RECT slot = TakeRight(row, std::max(scale(kNarrowestButton), IdealControlWidth(dialog.Item(id))));
    place(id, CenteredIn(slot, Width(slot), scale(kButtonHeight)));
    TakeRight(row, scale(kGap));
  };
  RECT rest = Inset(client, scale(kMargin), scale(kMargin));

  RECT header = TakeTop(rest, scale(kNameHeight + kLineHeight));
  TakeLeft(header, scale(kIconSize + kSectionGap));
  place_button(IDC_INSPECTOR_REFRESH, header);
  place(IDC_INSPECTOR_NAME, TakeTop(header, scale(kNameHeight)));
  place(IDC_INSPECTOR_HEADER, header);
  TakeTop(rest, scale(kSectionGap));
  place(IDC_INSPECTOR_SUMMARY, TakeBottom(rest, scale(kLineHeight)));
  TakeBottom(rest, scale(kGap));

  // The two lists share what the rows between them leave.
  const int between = scale(2 * kSectionGap + kLineHeight + kCommandLineHeight + kButtonHeight + 2 * kGap);
  place(IDC_INSPECTOR_PROPERTIES, TakeTop(rest, (Height(rest) - between) / 2));
  TakeTop(rest, scale(kSectionGap));
  place(IDC_INSPECTOR_COMMAND_LINE_LABEL, TakeTop(rest, scale(kLineHeight)));
  TakeTop(rest, scale(kGap));
  place(IDC_INSPECTOR_COMMAND_LINE, TakeTop(rest, scale(kCommandLineHeight)));
  TakeTop(rest, scale(kSectionGap));

  RECT tools = TakeTop(rest, scale(kButtonHeight));
  place_button(IDC_INSPECTOR_COPY, tools);
  place(IDC_INSPECTOR_FILTER, TakeRight(tools, scale(kFilterWidth)));
  place(IDC_INSPECTOR_ENVIRONMENT_LABEL, tools);
  TakeTop(rest, scale(kGap));
  place(IDC_INSPECTOR_ENVIRONMENT, rest);
}

RECT InspectorIconRect(int dpi) {
  const auto scale = [dpi](int dips) { return ScaleForDpi(dips, dpi); };
  return CenteredIn(RectAt(scale(kMargin), scale(kMargin), scale(kIconSize), scale(kNameHeight + kLineHeight)),
                    scale(kIconSize), scale(kIconSize));
}

}  // namespace zorv::host
