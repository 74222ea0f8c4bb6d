/*
 * Arranges and paints a strip with the page title, a search field and the buttons that the current
 * page asks for. UpdateCommandStrip copies the page's commands into commands_ and, if they
 * changed, calls Arrange, which turns them and area_ into control positions, search_rect_ and
 * title_rect_. Paint draws only from those two rectangles, so a change that affects the layout
 * must go through Arrange first. Search text runs both ways: typing goes to PageHost through
 * EN_CHANGE, and UpdateCommandStrip copies PageHost's text back into the edit control.
 */
#include "host/shell/toolbar.h"

#include <windowsx.h>

#include <algorithm>
#include <map>
#include <ranges>
#include <utility>

#include "host/render/dpi.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/shell/command_ids.h"
#include "host/shell/control_ids.h"

namespace zorv::host {
namespace {

// Sizes are for 96 DPI and are scaled before use: a height of 30 becomes 45 pixels at 144 DPI.
constexpr int kMargin = 16;
constexpr int kGap = 8;
constexpr int kControlHeight = 30;
constexpr int kButtonPadding = 14;
constexpr int kNarrowestSearch = 120;
constexpr int kWidestSearch = 240;
constexpr int kSearchGlyphWidth = 28;
constexpr int kTitleDips = 26, kSmallestTitleDips = 18;

// These values index both buttons_ and kButtonIds, so the orders must agree. Arrange places them
// from the last to the first, which puts kRefresh furthest right.
enum ButtonIndex { kRunNewTask, kAction, kViewMenu, kRefresh };
constexpr ControlId kButtonIds[] = {IDC_RUN_NEW_TASK, IDC_PAGE_ACTION, IDC_PROCESS_VIEW, IDC_REFRESH};

// Tab makes the button that it reaches the default one, and nothing but another Tab would undo that.
MessageResult DropDefaultLookOnLeaving(const Message& message) {
  // wParam is the window that gains the focus. It is null when that window belongs to another
  // program; the style then stays, as the focus is not moving within this window.
  if (message.id == WM_KILLFOCUS &&
      GetAncestor(reinterpret_cast<HWND>(message.wParam), GA_ROOT) == GetParent(message.window))
    Button_SetStyle(message.window, BS_PUSHBUTTON, TRUE);
  return std::nullopt;
}

}  // namespace

// Tries 24, 22, 20 and 18 DIPs when the normal font is too wide, and returns the first that fits.
// If none does, the result is the smallest, so a caller must still clip. The fonts stay cached in
// the static map, because Paint asks again each time and does not own what it gets.
HFONT FittingTitleFont(const UiFonts& fonts, std::wstring_view title, int width, int dpi) {
  if (MeasureText(fonts.title, title).cx <= width) return fonts.title;
  static std::map<std::pair<HFONT, int>, platform::OwnedFont> smaller;  // by the title font, which is one per DPI
  LOGFONTW face{};
  if (!GetObjectW(fonts.title, sizeof(face), &face)) return fonts.title;
  HFONT font = fonts.title;
  for (int dips = kTitleDips - 2; dips >= kSmallestTitleDips; dips -= 2) {
    platform::OwnedFont& made = smaller[{fonts.title, dips}];
    if (!made) {
      face.lfHeight = -ScaleForDpi(dips, dpi);
      made = platform::OwnedFont(CreateFontIndirectW(&face));
    }
    // If a font cannot be created, the last usable one is returned; the empty entry stays in the
    // map, so a later call tries again.
    if (!made) break;
    font = made.Get();
    if (MeasureText(font, title).cx <= width) break;
  }
  return font;
}

// The handlers registered here keep this object's address and a reference to the router, so both
// must stay in place for as long as messages can arrive.
Toolbar::Toolbar(MessageRouter& messages, PageHost& pages) : pages_(pages) {
  const HWND parent = messages.Window();
  search_ = CreateWindowTranslated(
      {.className = L"EDIT", .style = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL, .parent = parent, .id = IDC_SEARCH},
      [this](const Message& message) { return HandleSearchMessage(message); });
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i].dispensable = i == kRunNewTask || i == kRefresh;
    buttons_[i].window = CreateWindowTranslated(
        {.className = L"BUTTON", .style = WS_CHILD | WS_TABSTOP, .parent = parent, .id = kButtonIds[i]},
        DropDefaultLookOnLeaving);
  }

  messages.OnControl(IDC_SEARCH, [this](const Message& message) { return HandleSearchNotification(message); });
  messages.OnCommand(IDC_RUN_NEW_TASK, [&messages] { messages.RunCommand(IDM_RUN_NEW_TASK); });
  messages.OnCommand(IDC_REFRESH, [&messages] { messages.RunCommand(IDM_REFRESH); });
  messages.OnCommand(IDC_PAGE_ACTION, [this] { pages_.Current()->RunAction(); });
  messages.OnCommand(IDC_PROCESS_VIEW, [this] {
    RECT button;
    GetWindowRect(buttons_[kViewMenu].window, &button);
    pages_.Current()->ShowViewMenu({button.left, button.bottom});
  });
  messages.AddShortcut(FCONTROL, 'F', IDM_FIND);
  messages.OnCommand(IDM_FIND, [this] {
    if (!commands_.search) return;
    SetFocus(search_);
    Edit_SetSel(search_, 0, -1);
  });
  // The edit control covers only the text part of the field. Clicks on the painted glyph or the
  // rim reach the parent window, and are passed on as focus here.
  messages.OnMessage(WM_LBUTTONDOWN, [this](const Message& message) {
    if (Contains(search_rect_, message.Point())) SetFocus(search_);
  });

  pages.OnCommandsChanged([this] { UpdateCommandStrip(); });
  // Two pages can have equal commands but different titles, and UpdateCommandStrip would then skip
  // the layout, so a page change arranges directly.
  pages.OnPageSelected([this] { Arrange(); });
  pages.OnRestyle([this] { Restyle(); });
}

void Toolbar::Layout(const RECT& area) {
  area_ = area;
  Arrange();
}

void Toolbar::Paint(const PaintContext& context) const {
  const Theme& theme = context.theme;
  const std::wstring title = TranslateText(PageName(pages_.CurrentPage()));
  const HFONT font = FittingTitleFont(context.fonts, title, Width(title_rect_), context.dpi);
  // A display font keeps much room above its capitals; it is the capitals that should line up with the buttons.
  const FontMetrics metrics = TextMetricsOf(font);
  // Takes capitals as 72% of the em height. With height 36, internal leading 10, ascent 28 and
  // descent 8, capitals are 26 * 72 / 100 = 18 and the shift is (18 + 8 - 28) / 2 = -1.
  const int capitals = (metrics.height - metrics.internalLeading) * 72 / 100;
  DrawTextClippedRaw(context.dc, title, Offset(title_rect_, 0, (capitals + metrics.descent - metrics.ascent) / 2),
                     {font, theme.TextColor()});

  // Arrange gives the field no width when the page has no search, so there is nothing to draw.
  if (IsEmpty(search_rect_)) return;
  RECT field = search_rect_;
  FillRounded(context.dc, field, context.Scale(5), theme.FieldColor());
  FrameRounded(context.dc, field, context.Scale(5), GetFocus() == search_ ? theme.AccentColor() : theme.BorderColor());
  const RECT glyph = TakeLeft(field, context.Scale(kSearchGlyphWidth));
  DrawGlyph(context.dc, Glyph::kSearch, CenteredIn(glyph, context.Scale(14), context.Scale(14)),
            theme.SecondaryTextColor());
}

void Toolbar::UpdateCommandStrip() {
  const PageCommands before =
      std::exchange(commands_, pages_.Current() ? pages_.Current()->Commands() : PageCommands{});
  // Setting the text raises EN_CHANGE, which calls SetSearchText again, and it also moves the
  // caret to the start. Comparing first avoids both while the user types.
  if (WindowText(search_) != pages_.SearchText()) SetWindowTextW(search_, pages_.SearchText().c_str());
  // A button that is disabled while it has the focus leaves the keyboard nowhere.
  if (!commands_.actionEnabled && GetFocus() == buttons_[kAction].window) pages_.FocusContent();
  EnableWindow(buttons_[kAction].window, commands_.actionEnabled);
  if (commands_ != before) Arrange();
}

// Button widths depend on the font, so the layout is redone after the fonts are set.
void Toolbar::Restyle() {
  const HFONT font = CreateUiFonts(WindowDpi(search_)).body;
  SetControlFont(search_, font);
  for (const Button& button : buttons_) SetControlFont(button.window, font);
  Arrange();
}

// A null caption means that the page does not want that button. Space is taken from the right:
// buttons first, then the search field, and the title keeps what remains.
void Toolbar::Arrange() {
  buttons_[kRunNewTask].caption = commands_.runNewTask ? N_(L"Run new task") : nullptr;
  buttons_[kAction].caption = commands_.action;
  buttons_[kViewMenu].caption = commands_.viewMenu ? N_(L"Process View  ⌄") : nullptr;
  buttons_[kRefresh].caption = commands_.refresh ? N_(L"Refresh") : nullptr;

  const int dpi = WindowDpi(search_);
  const UiFonts& fonts = CreateUiFonts(dpi);
  const int gap = ScaleForDpi(kGap, dpi);
  const auto width_of = [&](const Button& button) -> int {
    return button.caption ? MeasureTranslatedText(fonts.body, button.caption).cx + 2 * ScaleForDpi(kButtonPadding, dpi)
                          : 0;
  };
  RECT rest = CenteredIn(area_, Width(area_) - 2 * ScaleForDpi(kMargin, dpi), ScaleForDpi(kControlHeight, dpi));
  const int title_width = MeasureTranslatedText(fonts.title, PageName(pages_.CurrentPage())).cx + gap;
  int wanted = title_width + (commands_.search ? ScaleForDpi(kNarrowestSearch, dpi) : 0);
  for (const Button& button : buttons_) wanted += button.caption ? width_of(button) + gap : 0;
  // The search field counts at its narrowest here. With 568 pixels at 96 DPI, a title of 150 and
  // buttons of 100 and 90, wanted is 158 + 120 + 108 + 98 = 484, so all stay; at 480 pixels the
  // dispensable ones are hidden.
  const bool crowded = wanted > Width(rest);

  for (const Button& button : buttons_ | std::views::reverse) {
    const bool shown = button.caption && !(crowded && button.dispensable);
    if (shown) {
      SetWindowTextTranslated(button.window, button.caption);
      PlaceWindow(button.window, TakeRight(rest, width_of(button)));
      TakeRight(rest, gap);
    }
    ShowWindow(button.window, shown ? SW_SHOWNA : SW_HIDE);
  }

  // In the same example 362 pixels remain after the buttons, so the field gets 362 - 158 = 204.
  // The lower limit holds even when it cuts into the title, which then takes a smaller font.
  const int search_width =
      std::clamp(Width(rest) - title_width, ScaleForDpi(kNarrowestSearch, dpi), ScaleForDpi(kWidestSearch, dpi));
  search_rect_ = TakeRight(rest, commands_.search ? search_width : 0);
  // A single-line edit control draws its text at the top, so it is made one line high and centred
  // within the painted field.
  RECT text = CenteredIn(search_rect_, Width(search_rect_), fonts.bodyMetrics.height);
  TakeLeft(text, ScaleForDpi(kSearchGlyphWidth, dpi));
  TakeRight(text, gap);
  PlaceWindow(search_, text);
  ShowWindow(search_, commands_.search ? SW_SHOWNA : SW_HIDE);

  title_rect_ = {rest.left, area_.top, rest.right - gap, area_.bottom};
  InvalidateRect(pages_.Window(), &area_, FALSE);
}

MessageResult Toolbar::HandleSearchMessage(const Message& message) {
  const bool leaves = message.wParam == VK_ESCAPE || message.wParam == VK_RETURN || message.wParam == VK_DOWN;
  // For WM_GETDLGCODE wParam holds the key. Claiming it keeps dialog-style keyboard handling from
  // taking Escape or Enter before the WM_KEYDOWN branch sees it.
  if (message.id == WM_GETDLGCODE && leaves) return DLGC_WANTALLKEYS;
  if (message.id == WM_KEYDOWN && leaves) {
    if (message.wParam == VK_ESCAPE) pages_.SetSearchText({});
    pages_.FocusContent();
    return 0;
  }
  // The character was posted along with the key press and still arrives after the focus has moved;
  // the edit control would beep at it. VK_DOWN must stay out of this test, as its value, 0x28, is
  // the character "(".
  if (message.id == WM_CHAR && (message.wParam == VK_ESCAPE || message.wParam == VK_RETURN)) return 0;
  // The system's cue text has a colour of its own, whatever the theme.
  if (message.id == WM_PAINT && GetWindowTextLengthW(search_) == 0 && GetFocus() != search_) {
    const ScopedPaint paint(search_);
    const PaintContext context{paint.Dc(), WindowDpi(search_)};
    FillSolid(context.dc, paint.Area(), context.theme.FieldColor());
    DrawTextClipped(context.dc, N_(L"Search"), ClientRect(search_),
                    {context.fonts.body, context.theme.SecondaryTextColor()});
    return 0;
  }
  return std::nullopt;
}

MessageResult Toolbar::HandleSearchNotification(const Message& message) {
  if (message.id != WM_COMMAND) return std::nullopt;
  const UINT code = HIWORD(message.wParam);
  if (code == EN_CHANGE) pages_.SetSearchText(WindowText(search_));
  if (code == EN_CHANGE || code == EN_SETFOCUS || code == EN_KILLFOCUS) {
    // The border colour and the "Search" hint both depend on the focus, and the hint on the text
    // too. The parent paints the border and the edit control the hint, hence RDW_ALLCHILDREN.
    RedrawWindow(pages_.Window(), &search_rect_, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
  return 0;
}

}  // namespace zorv::host
