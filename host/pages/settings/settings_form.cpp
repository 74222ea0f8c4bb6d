#include "host/pages/settings/settings_form.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "core/build_info.h"
#include "host/render/controls.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/shell/control_ids.h"

namespace zorv::host {
namespace {

constexpr wchar_t kFormClass[] = L"ZORV.TaskManager.SettingsForm";
constexpr int kScrollLine = 32;
constexpr int kOpenListHeight = 300;
constexpr DWORD kLabelStyle = SS_CENTERIMAGE | SS_NOPREFIX;

COLORREF CardColor(const Theme& theme) { return theme.ThemeColor(RGB(43, 43, 43), RGB(246, 246, 246)); }

void PaintCard(const PaintContext& context, const SettingSection& section, const SettingCardLayout& layout,
               int scroll) {
  const Theme& theme = context.theme;
  RECT title = Offset(layout.title, 0, -scroll);
  const RECT glyph = TakeLeft(title, context.Scale(20));
  TakeLeft(title, context.Scale(6));
  DrawGlyph(context.dc, section.glyph, Inset(glyph, context.Scale(2), 0),
            theme.ThemeColor(RGB(160, 160, 160), RGB(96, 96, 96)));
  DrawTextClipped(context.dc, section.title, title,
                  {context.fonts.subtitle, theme.ThemeColor(RGB(240, 240, 240), GetSysColor(COLOR_WINDOWTEXT))});

  const RECT card = Offset(layout.card, 0, -scroll);
  FillRounded(context.dc, card, context.Scale(8), CardColor(theme));
  FrameRounded(context.dc, card, context.Scale(8), theme.ThemeColor(RGB(58, 58, 58), RGB(224, 224, 224)));
  for (std::size_t i = 0; i < section.rows.size(); ++i) {
    if (!section.rows[i].explanation) continue;
    DrawTextClipped(
        context.dc, section.rows[i].explanation, Offset(layout.rows[i].explanation, 0, -scroll),
        {context.fonts.body, theme.ThemeColor(RGB(158, 158, 158), RGB(105, 105, 105)), DT_WORDBREAK | DT_NOPREFIX});
  }
}

}  // namespace

SettingsForm::SettingsForm(const SettingsServices& services, std::span<const SettingSection> sections,
                           const WindowMaker& make_window, bool keeps_scroll_bar)
    : services_(services), sections_(sections), keeps_scroll_bar_(keeps_scroll_bar) {
  window_ = make_window({.className = kFormClass,
                         .style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP,
                         .exStyle = WS_EX_CONTROLPARENT,
                         .id = IDC_SETTINGS_CONTAINER},
                        [this](const Message& message) { return HandleMessage(message); });
  for (const SettingSection& section : sections) {
    for (const SettingRow& row : section.rows) fields_.push_back(CreateField(row));
  }
  Restyle();
}

void SettingsForm::SyncSettingsControls() {
  for (const Field& field : fields_) SyncField(field);
}

void SettingsForm::Restyle() {
  const HFONT font = CreateUiFonts(WindowDpi(window_)).body;
  for (Field& field : fields_) {
    const SettingRow& row = *field.row;
    for (const HWND window : {field.label, field.control, field.value}) SetControlFont(window, font);
    SetWindowTextRaw(field.label ? field.label : field.control,
                     FormatPlaceholders(row.label, {Utf8ToWide(core::kVersion)}));
    // Only when they differ: the list may be the one in which the user is choosing.
    if (!row.choices || field.choices == row.choices()) continue;
    field.choices = row.choices();
    ComboBox_ResetContent(field.control);
    for (const std::wstring& choice : field.choices) ComboBox_AddString(field.control, choice.c_str());
  }
  ApplyDarkModeToWindow(window_);
  SyncSettingsControls();
  LayOut();
}

void SettingsForm::SetSettingsScrollPosition(int position) {
  position = std::clamp(position, 0, std::max(0, layout_.height - Height(ClientRect(window_))));
  if (std::exchange(scroll_, position) != position) PlaceControls();
}

void SettingsForm::ScrollToSectionOf(int control_id) {
  for (std::size_t i = 0; i < layout_.cards.size(); ++i) {
    if (std::ranges::count(sections_[i].rows, control_id, &SettingRow::id) == 0) continue;
    SetSettingsScrollPosition(layout_.cards[i].title.top - layout_.cards[0].title.top);
  }
}

bool SettingsForm::FilterWheel(const MSG& message) {
  if (message.message != WM_MOUSEWHEEL || GetCapture()) return false;
  const HWND under_pointer = WindowFromPoint(message.pt);
  if (under_pointer != window_ && !IsChild(window_, under_pointer)) return false;

  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const int delta = GET_WHEEL_DELTA_WPARAM(message.wParam);
  if (lines == WHEEL_PAGESCROLL) {
    ScrollSettingsPage(delta > 0 ? SB_PAGEUP : SB_PAGEDOWN);
  } else {
    SetSettingsScrollPosition(
        scroll_ - MulDiv(delta, ScaleForDpi(kScrollLine * static_cast<int>(lines), WindowDpi(window_)), WHEEL_DELTA));
  }
  return true;
}

void SettingsForm::SetCover(Cover cover) {
  cover_ = std::move(cover);
  for (const Field& field : fields_) {
    for (const HWND window : {field.label, field.control, field.value})
      ShowWindow(window, cover_ ? SW_HIDE : SW_SHOWNA);
  }
  LayOut();
}

SettingsForm::Field SettingsForm::CreateField(const SettingRow& row) {
  Field field = {&row};
  if (row.kind != SettingKind::kToggle) field.label = CreateControl(window_, ControlKind::kLabel, 0, {}, kLabelStyle);
  switch (row.kind) {
    case SettingKind::kToggle:
      field.control = CreateToggleSwitch(window_, {}, row.id);
      break;
    case SettingKind::kChoice:
      field.control = CreateControl(window_, ControlKind::kDropDown, row.id);
      break;
    case SettingKind::kButton:
      field.control = CreateControl(window_, ControlKind::kButton, row.id);
      break;
    case SettingKind::kSlider:
      field.control = CreateControl(window_, ControlKind::kTrackBar, row.id);
      field.value = CreateControl(window_, ControlKind::kLabel, 0, {}, kLabelStyle);
      SendMessageW(field.control, TBM_SETRANGE, FALSE, MAKELPARAM(row.range.lowest, row.range.highest));
      SendMessageW(field.control, TBM_SETPAGESIZE, 0, 1);
      break;
    case SettingKind::kAbout:
      return field;
  }
  SubclassWindow(field.control, [this](const Message& message) {
    if (message.id == WM_SETFOCUS) ScrollIntoView(message.window);
    return MessageResult();
  });
  return field;
}

void SettingsForm::SyncField(const Field& field) const {
  const SettingRow& row = *field.row;
  const AppSettings& settings = services_.settings.Get();
  if (row.enabled) EnableWindow(field.control, row.enabled(settings));
  const int position = row.id == IDC_REPLACEMENT ? services_.replacement.IsReplacementEnabled()
                       : row.binding.read        ? row.binding.read(settings)
                                                 : 0;
  if (row.kind == SettingKind::kToggle) {
    if (Button_GetCheck(field.control) != position) Button_SetCheck(field.control, position);
  } else if (row.kind == SettingKind::kChoice) {
    if (ComboBox_GetCurSel(field.control) != position) ComboBox_SetCurSel(field.control, position);
  } else if (row.kind == SettingKind::kSlider) {
    SendMessageW(field.control, TBM_SETPOS, TRUE, position);
    const int percent = row.range.percentPerStep;
    SetWindowTextRaw(field.value,
                     percent != 0 ? std::to_wstring(position * percent) + L'%' : std::to_wstring(position));
  } else if (row.kind == SettingKind::kButton) {
    SetWindowTextRaw(field.control, services_.gadgets.ChosenGadgetNames());
  }
}

void SettingsForm::LayOut() {
  const RECT client = ClientRect(window_);
  if (IsEmpty(client) || fields_.empty()) return;
  layout_ = LayoutSettingsPage(sections_, Width(client), WindowDpi(window_));
  scroll_ = std::clamp(scroll_, 0, std::max(0, layout_.height - Height(client)));
  PlaceControls();
}

void SettingsForm::PlaceControls() {
  const auto place = [this](HWND window, const RECT& rect) {
    if (!window) return;
    SetWindowPos(window, nullptr, rect.left, rect.top - scroll_, Width(rect), Height(rect),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  };
  auto field = fields_.begin();
  for (const SettingCardLayout& card : layout_.cards) {
    for (SettingRowLayout row : card.rows) {
      // A drop-down list's height is that of its open list.
      if (field->row->kind == SettingKind::kChoice)
        row.control.bottom += ScaleForDpi(kOpenListHeight, WindowDpi(window_));
      place(field->label, row.label);
      place(field->control, row.control);
      place(field->value, row.value);
      ++field;
    }
  }
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);

  // Last: when the bar comes or goes, the width changes and the form is laid out again. The interlude covers the
  // whole form, bar and all.
  const bool keeps_bar = keeps_scroll_bar_ && !cover_;
  const SCROLLINFO bar = {.cbSize = sizeof(bar),
                          .fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (keeps_bar ? SIF_DISABLENOSCROLL : 0U),
                          .nMax = cover_ ? 0 : layout_.height - 1,
                          .nPage = static_cast<UINT>(Height(ClientRect(window_))),
                          .nPos = scroll_};
  SetScrollInfo(window_, SB_VERT, &bar, TRUE);
}

void SettingsForm::ScrollIntoView(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowRect(nullptr, window_, &rect);
  const int room = ScaleForDpi(kScrollLine, WindowDpi(window_));
  const int height = Height(ClientRect(window_));
  if (rect.top < 0)
    SetSettingsScrollPosition(scroll_ + rect.top - room);
  else if (rect.bottom > height)
    SetSettingsScrollPosition(scroll_ + rect.bottom - height + room);
}

void SettingsForm::ScrollSettingsPage(UINT code) {
  const int line = ScaleForDpi(kScrollLine, WindowDpi(window_));
  const int page = std::max(line, Height(ClientRect(window_)) - line);
  SCROLLINFO bar = {.cbSize = sizeof(bar), .fMask = SIF_TRACKPOS};
  GetScrollInfo(window_, SB_VERT, &bar);
  // By SB_ code, from SB_LINEUP to SB_BOTTOM.
  const int targets[] = {
      scroll_ - line, scroll_ + line, scroll_ - page, scroll_ + page, bar.nTrackPos, bar.nTrackPos, 0, layout_.height};
  if (code < std::size(targets)) SetSettingsScrollPosition(targets[code]);
}

MessageResult SettingsForm::HandleMessage(const Message& message) {
  const auto sender = reinterpret_cast<HWND>(message.lParam);
  switch (message.id) {
    case WM_SIZE:
      LayOut();
      return 0;
    case WM_PAINT: {
      const ScopedPaint paint(message.window);
      Paint(paint.Dc(), paint.Area());
      return 0;
    }
    case WM_ERASEBKGND:
      return TRUE;
    case WM_SETFOCUS:
      if (!cover_ && !fields_.empty()) SetFocus(fields_.front().control);
      return 0;
    case WM_VSCROLL:
      ScrollSettingsPage(LOWORD(message.wParam));
      return 0;
    case WM_HSCROLL:
      HandleSlider(sender, LOWORD(message.wParam));
      return 0;
    case WM_COMMAND:
      if (sender) HandleSettingsCommand(sender, HIWORD(message.wParam));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      const auto dc = reinterpret_cast<HDC>(message.wParam);
      SetTextColor(dc, CurrentTheme().TextColor());
      SetBkColor(dc, CardColor(CurrentTheme()));
      SetDCBrushColor(dc, CardColor(CurrentTheme()));
      return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    }
    default:
      return DarkControlColors(message);
  }
}

void SettingsForm::HandleSettingsCommand(HWND control, UINT code) {
  const auto field = std::ranges::find(fields_, control, &Field::control);
  if (field == fields_.end()) return;
  const SettingRow& row = *field->row;
  const bool is_list = row.kind == SettingKind::kChoice;
  if (code != (is_list ? CBN_SELCHANGE : BN_CLICKED)) return;

  const HWND owner = GetAncestor(window_, GA_ROOT);
  if (row.id == IDC_TRAY_GADGETS) {
    RECT button;
    GetWindowRect(control, &button);
    services_.gadgets.ShowTrayMeterMenu(owner, {button.left, button.bottom});
  } else if (const int position = is_list ? ComboBox_GetCurSel(control) : Button_GetCheck(control);
             row.id == IDC_REPLACEMENT) {
    // The switch shows what is, not what was asked for, also behind the message that says why not.
    SyncField(*field);
    services_.replacement.RequestReplacement(owner, position != 0);
    if (IsWindow(control)) SyncField(*field);
  } else if (position >= 0) {
    services_.settings.Change([](AppSettings& settings, auto write, int at) { write(settings, at); }, row.binding.write,
                              position);
  }
}

void SettingsForm::HandleSlider(HWND control, UINT code) {
  const auto field = std::ranges::find(fields_, control, &Field::control);
  if (!control || field == fields_.end()) return;
  const auto position = static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
  const SettingsEdit edit([](AppSettings& settings, auto write, int at) { write(settings, at); },
                          field->row->binding.write, position);
  // A drag shows at once, and goes to the disk when it ends.
  if (code == TB_THUMBTRACK)
    services_.settings.Override(edit);
  else
    services_.settings.Change(edit);
}

void SettingsForm::Paint(HDC dc, const RECT& area) const {
  const BufferedDc buffer(dc, area);
  const PaintContext context{buffer.Get(), WindowDpi(window_)};
  if (cover_) return cover_(context, ClientRect(window_));
  FillSolid(context.dc, area, context.theme.ThemeColor(RGB(32, 32, 32), RGB(217, 217, 217)));
  for (std::size_t i = 0; i < layout_.cards.size(); ++i) PaintCard(context, sections_[i], layout_.cards[i], scroll_);
}

}  // namespace zorv::host
