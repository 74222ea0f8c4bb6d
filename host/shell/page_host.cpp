#include "host/shell/page_host.h"

#include <algorithm>
#include <utility>

#include "host/render/controls.h"
#include "host/render/gdi.h"
#include "host/render/paint_context.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/shell/control_ids.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

struct PageLabel {
  const wchar_t* name;
  Glyph glyph;
};

constexpr PageLabel kPageLabels[kPageCount] = {
    {N_(L"Summary"), Glyph::kSummary},
    {N_(L"Performance"), Glyph::kPerformance},
    {N_(L"Processes"), Glyph::kProcesses},
    {N_(L"System Info"), Glyph::kInformation},
    {N_(L"App history"), Glyph::kHistory},
    {N_(L"Startup apps"), Glyph::kStartup},
    {N_(L"Users"), Glyph::kUsers},
    {N_(L"Services"), Glyph::kServices},
    {N_(L"Power & Freq"), Glyph::kPower},
    {N_(L"Flight Recorder"), Glyph::kRecorder},
    {N_(L"Connections"), Glyph::kConnections},
    {N_(L"Installed Apps"), Glyph::kApps},
    {N_(L"Drivers"), Glyph::kDrivers},
    {N_(L"Disk Space"), Glyph::kDiskSpace},
    {N_(L"Benchmarks"), Glyph::kBenchmarks},
    {N_(L"Settings"), Glyph::kSettings},
};

constexpr int kStatusMargin = 24;
constexpr int kStatusWidth = 680;
constexpr int kStatusGap = 14;
constexpr SIZE kStatusButton = {240, 34};
constexpr UINT kStatusFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;

void Notify(const auto& observers, const auto&... arguments) {
  for (const auto& observer : observers) observer(arguments...);
}

bool HasStyle(HWND window, LONG style) { return (GetWindowLongW(window, GWL_STYLE) & style) == style; }

}  // namespace

const wchar_t* PageName(PageIndex page) { return kPageLabels[static_cast<int>(page)].name; }
Glyph PageGlyph(PageIndex page) { return kPageLabels[static_cast<int>(page)].glyph; }

PageHost::PageHost(MessageRouter& messages, SnapshotFeed& snapshots) : messages_(messages) {
  status_title_ = CreateStatusText(IDC_STATUS_TITLE, &UiFonts::title, &Theme::TextColor);
  status_message_ = CreateStatusText(IDC_STATUS_MESSAGE, &UiFonts::body, &Theme::SecondaryTextColor);

  snapshots.OnSnapshot(SnapshotFeed::Stage::kShow, [this] {
    missed_snapshot_ = true;
    CatchUp();
  });
  // While sampling is paused, no later snapshot would bring a restored window up to date, nor one that comes back
  // from another virtual desktop.
  messages.OnMessage(WM_ACTIVATE, [this](const Message&) { CatchUp(); });
  messages.OnMessage(WM_APP_CLOAKING_CHANGED, [this](const Message&) { CatchUp(); });
  // Nor should the page wait for the next snapshot once a row's menu has gone, not even for the command that it
  // returned: that works on what was fixed when the menu opened, and may well ask the user first. The page takes what
  // it missed after the message that ends the menu's loop, and the command's first steps.
  messages.OnMessage(WM_EXITMENULOOP, [this](const Message&) {
    if (std::exchange(context_menu_open_, false)) PostMessageW(Window(), WM_APP_MENU_CLOSED, 0, 0);
  });
  messages.OnMessage(WM_APP_MENU_CLOSED, [this](const Message&) { CatchUp(); });
}

void PageHost::AddPage(PageIndex index, IPage& page) { pages_[static_cast<int>(index)] = &page; }

void PageHost::SelectPage(PageIndex index) {
  IPage* const page = pages_[static_cast<int>(index)];
  if (entered_ && entered_ == page) return RefreshPage();

  const HWND focus = GetFocus();
  if (IPage* const old_page = std::exchange(entered_, nullptr)) old_page->Leave();
  previous_ = std::exchange(current_, index);
  search_text_.clear();
  Notify(page_observers_);

  entered_ = page;
  if (page) page->Enter();
  LayoutPage();
  RefreshPage();
  // The arrow keys walk through the sidebar, so it keeps the focus when it has it.
  if (GetDlgCtrlID(focus) != IDC_SIDEBAR) FocusContent();
}

void PageHost::RefreshPage() {
  if (messages_.IsShuttingDown()) return;
  missed_snapshot_ = false;
  if (entered_)
    entered_->Refresh();
  else
    ShowPageControls({});
  UpdateCommandStrip();
}

void PageHost::RefreshIfCurrent(const IPage& page) {
  if (entered_ == &page) RefreshPage();
}

void PageHost::SetSearchText(std::wstring text) {
  if (text == search_text_) return;
  search_text_ = std::move(text);
  RefreshPage();
}

HWND PageHost::CreatePageControl(WindowOptions options, MessageHandler handler) {
  options.parent = Window();
  options.style = (options.style | WS_CHILD | WS_CLIPSIBLINGS) & ~WS_VISIBLE;
  const HWND control = CreateWindowTranslated(options, std::move(handler));
  SetControlFont(control, CreateUiFonts(WindowDpi(Window())).body);
  ApplyDarkModeToWindow(control);
  controls_.push_back({control, std::wstring(options.title)});
  return control;
}

void PageHost::ShowPageControls(std::span<const HWND> controls) {
  if (std::ranges::equal(controls, shown_)) return;
  const HWND focus = GetFocus();
  const std::vector<HWND> before = std::exchange(shown_, {controls.begin(), controls.end()});
  for (const HWND control : before) {
    if (std::ranges::find(controls, control) == controls.end()) ShowWindow(control, SW_HIDE);
  }
  for (const HWND control : controls) ShowWindow(control, SW_SHOWNA);
  if (focus == Window() || (IsChild(Window(), focus) && !IsWindowVisible(focus))) FocusContent();
}

void PageHost::ShowTableStatus(std::wstring_view title, std::wstring_view message, std::span<const HWND> also,
                               HWND button) {
  SetWindowTextTranslated(status_title_, title);
  SetWindowTextTranslated(status_message_, message);
  status_button_ = button;
  LayoutStatus();

  std::vector<HWND> controls = {status_title_, status_message_};
  controls.insert(controls.end(), also.begin(), also.end());
  if (button) controls.push_back(button);
  ShowPageControls(controls);
}

void PageHost::SetArea(const RECT& area) {
  area_ = area;
  LayoutPage();
}

void PageHost::LayoutPage() {
  const PageLayout layout = entered_ ? entered_->Layout(area_, WindowDpi(Window())) : PageLayout{area_};
  content_ = layout.content;
  Notify(layout_observers_, layout);
  if (HasStyle(status_title_, WS_VISIBLE)) LayoutStatus();
}

void PageHost::Restyle() {
  for (const PageControl& control : controls_) {
    SetControlFont(control.window, CreateUiFonts(WindowDpi(Window())).body);
    if (!control.caption.empty()) SetWindowTextTranslated(control.window, control.caption);
  }
  Notify(restyle_observers_);
  LayoutPage();
  RefreshPage();
}

void PageHost::OnPageSelected(std::function<void()> observer) { page_observers_.push_back(std::move(observer)); }
void PageHost::OnRestyle(std::function<void()> observer) { restyle_observers_.push_back(std::move(observer)); }
void PageHost::OnCommandsChanged(std::function<void()> observer) { command_observers_.push_back(std::move(observer)); }
void PageHost::OnLayout(std::function<void(const PageLayout&)> observer) {
  layout_observers_.push_back(std::move(observer));
}

void PageHost::UpdateCommandStrip() { Notify(command_observers_); }

void PageHost::FocusContent() {
  if (GetActiveWindow() != Window()) return;
  const auto tab_stop = std::ranges::find_if(shown_, [](HWND control) { return HasStyle(control, WS_TABSTOP); });
  SetFocus(tab_stop != shown_.end() ? *tab_stop : Window());
}

HWND PageHost::CreateStatusText(int id, HFONT UiFonts::* font, COLORREF (Theme::*color)() const) {
  messages_.OnControl(id, [font, color](const Message& message) -> MessageResult {
    if (message.id != WM_DRAWITEM) return std::nullopt;
    const auto& item = message.Data<DRAWITEMSTRUCT>();
    const PaintContext context{item.hDC, WindowDpi(item.hwndItem)};
    FillSolid(item.hDC, item.rcItem, context.theme.WindowColor());
    DrawTextClippedRaw(item.hDC, WindowText(item.hwndItem), item.rcItem,
                       {context.fonts.*font, (context.theme.*color)(), kStatusFormat});
    return TRUE;
  });
  return CreatePageControl({.className = L"STATIC", .style = SS_OWNERDRAW, .id = id}, [](const Message& message) {
    if (message.id == WM_SIZE || message.id == WM_SETTEXT) InvalidateRect(message.window, nullptr, FALSE);
    return MessageResult();
  });
}

void PageHost::CatchUp() {
  if (!missed_snapshot_ || !entered_ || context_menu_open_ || !IsWindowShowing(Window())) return;
  missed_snapshot_ = false;
  entered_->OnSnapshot();
  UpdateCommandStrip();
}

void PageHost::LayoutStatus() {
  const int dpi = WindowDpi(Window());
  const UiFonts& fonts = CreateUiFonts(dpi);
  const int gap = ScaleForDpi(kStatusGap, dpi);
  const int width = std::min(ScaleForDpi(kStatusWidth, dpi), Width(content_) - 2 * ScaleForDpi(kStatusMargin, dpi));
  const int title_height = MeasureText(fonts.title, WindowText(status_title_), width, kStatusFormat).cy + gap;
  const int message_height = MeasureText(fonts.body, WindowText(status_message_), width, kStatusFormat).cy + gap;
  const int button_height = status_button_ ? ScaleForDpi(kStatusButton.cy, dpi) : 0;

  RECT rest = CenteredIn(content_, width, title_height + message_height + button_height);
  PlaceWindow(status_title_, TakeTop(rest, title_height));
  PlaceWindow(status_message_, TakeTop(rest, message_height));
  if (status_button_) PlaceWindow(status_button_, CenteredIn(rest, ScaleForDpi(kStatusButton.cx, dpi), button_height));
}

}  // namespace zorv::host
