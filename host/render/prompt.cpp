/*
 * Turns a Prompt into a modal dialog and returns the button and the check mark it ended with.
 * LayOut measures the strings at the owner's DPI and places the controls in DIPs; ShowPrompt
 * builds the Dialog from that, and fills in caption, heading and text once the dialog initializes.
 * ShowMessageBox maps MB_ flags onto the same path, and turns to LocalizedMessageBox when
 * StandardButtons does not cover the type or the dialog could not be shown.
 */
#include "host/render/prompt.h"

#include <algorithm>
#include <ranges>

#include "host/render/clipboard.h"
#include "host/render/dialog.h"
#include "host/render/gdi.h"
#include "host/render/glyphs.h"
#include "host/render/rect.h"
#include "host/render/text.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

constexpr int kMargin = 20;
constexpr int kGap = 8;
constexpr int kIconSize = 32;
constexpr int kIconGap = 16;
constexpr int kButtonHeight = 30;
constexpr int kNarrowestButton = 88;
constexpr int kNarrowestText = 240;
constexpr int kWidestText = 440;
constexpr int kTallestText = 360;
// Measuring and showing must break lines alike, or a label gets the wrong height: both follow the
// rules of an edit box and take & literally.
constexpr UINT kWrapped = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;
constexpr DWORD kWrappedLabel = SS_EDITCONTROL | SS_NOPREFIX;

// A button of the prompt must not use one of these ids, since LayOut and ShowPrompt tell the
// controls apart by them.
enum ItemId { kHeadingId = 0x7000, kTextId, kCheckBoxId };

struct PromptLayout {
  SIZE size;
  std::vector<DialogControl> controls;
};

// Text does not scale exactly with the DPI, so it is measured at the owner's and rounded up.
SIZE MeasureInDips(HFONT UiFonts::* font, std::wstring_view text, int width, int dpi) {
  // The zero height tells LayOut that there is no heading.
  if (text.empty()) return {};
  const SIZE size = MeasureText(CreateUiFonts(dpi).*font, text, ScaleForDpi(width, dpi), kWrapped);
  return {DipsFromPixels(size.cx, dpi) + 2, DipsFromPixels(size.cy, dpi) + 1};
}

int CaptionWidth(const wchar_t* english, int dpi) {
  return MeasureInDips(&UiFonts::body, TranslateText(english), kWidestText, dpi).cx;
}

// The check box and the buttons, from x = 0 and y = 0.
std::vector<DialogControl> LayOutFooter(const Prompt& prompt, int dpi) {
  std::vector<DialogControl> controls;
  int x = 0;
  if (prompt.checkBox) {
    const int width = CaptionWidth(prompt.checkBox, dpi) + 40;
    controls.push_back({ControlKind::kCheckBox, kCheckBoxId, prompt.checkBox, {x, 0, width, kButtonHeight}});
    x += width + kGap;
  }
  for (const PromptButton& button : prompt.buttons) {
    // A caption of 50 gets the least width, 88; one of 70 gets 98.
    const int width = std::max(kNarrowestButton, CaptionWidth(button.english, dpi) + 28);
    const ControlKind kind = button.id == prompt.defaultId ? ControlKind::kDefaultButton : ControlKind::kButton;
    controls.push_back({kind, button.id, button.english, {x, 0, width, kButtonHeight}});
    x += width + kGap;
  }
  return controls;
}

PromptLayout LayOut(const Prompt& prompt, int dpi) {
  const std::vector footer = LayOutFooter(prompt, dpi);
  // The right edge of the last control, so the gap after it does not count: two buttons of 88 make
  // 184.
  const int footer_width = footer.empty() ? 0 : footer.back().bounds.x + footer.back().bounds.width;
  const int left = kMargin + (prompt.icon ? kIconSize + kIconGap : 0);
  const SIZE heading = MeasureInDips(&UiFonts::subtitle, prompt.heading, kWidestText, dpi);
  const SIZE text = MeasureInDips(&UiFonts::body, prompt.text, kWidestText, dpi);
  // The footer starts at the margin, under the icon, while the text starts at `left`. With an icon
  // `left` is 68, so a footer of 400 needs a text column of only 352.
  const int width = std::max<int>({kNarrowestText, heading.cx, text.cx, footer_width + kMargin - left});

  PromptLayout layout;
  int y = kMargin;
  if (heading.cy > 0) {
    layout.controls.push_back({.kind = ControlKind::kLabel,
                               .id = kHeadingId,
                               .bounds = {left, y, width, heading.cy},
                               .style = kWrappedLabel,
                               .font = &UiFonts::subtitle});
    y += heading.cy + kGap;
  } else if (prompt.icon) {
    // Centres a short text on the icon: one 18 high starts 7 lower.
    y += std::max<int>(0, (kIconSize - text.cy) / 2);
  }
  const bool scrolls = text.cy > kTallestText;
  const int text_height = std::min<int>(text.cy, kTallestText);
  layout.controls.push_back({scrolls ? ControlKind::kMultilineEdit : ControlKind::kLabel,
                             kTextId,
                             L"",
                             {left, y, width, text_height},
                             scrolls ? ES_READONLY : kWrappedLabel});
  // Keeps the footer clear of the icon: beside one it starts at 72 or lower, however short the
  // text.
  y = std::max(y + text_height, prompt.icon ? kMargin + kIconSize : 0) + kMargin;

  for (DialogControl control : footer) {
    // The buttons move as a group until the last one ends where the text does; the check box goes
    // to the left margin. The width chosen above keeps that shift from falling below the margin,
    // so the two cannot overlap.
    control.bounds.x += control.id == kCheckBoxId ? kMargin : left + width - footer_width;
    control.bounds.y = y;
    layout.controls.push_back(control);
  }
  layout.size = {left + width + kMargin, y + kButtonHeight + kMargin};
  return layout;
}

// The icon is painted and is no control, so this must match the corner that LayOut keeps free. A
// value outside the four leaves that space blank.
void PaintIcon(const PaintContext& context, UINT icon) {
  const RECT rect =
      RectAt(context.Scale(kMargin), context.Scale(kMargin), context.Scale(kIconSize), context.Scale(kIconSize));
  switch (icon) {
    case MB_ICONERROR:
      return DrawGlyph(context.dc, Glyph::kError, rect, context.theme.ErrorColor());
    case MB_ICONWARNING:
      return DrawGlyph(context.dc, Glyph::kWarning, rect, context.theme.WarningColor());
    case MB_ICONQUESTION:
      return DrawGlyph(context.dc, Glyph::kQuestion, rect, context.theme.AccentColor());
    case MB_ICONINFORMATION:
      return DrawGlyph(context.dc, Glyph::kInformation, rect, context.theme.AccentColor());
    default:
      return;
  }
}

// An edit box and the clipboard both break lines only at CR LF.
std::wstring WithWindowsLineEnds(std::wstring_view text) {
  std::wstring result;
  for (const wchar_t c : text) {
    // Looks at what is already written, so an existing CR LF stays as it is: "a\nb\r\nc" becomes
    // "a\r\nb\r\nc".
    if (c == L'\n' && !result.ends_with(L'\r')) result += L'\r';
    result += c;
  }
  return result;
}

// Keys go to the control that has the focus, not to the dialog.
void CopyOnControlC(HWND control, const Prompt& prompt) {
  // Holds a reference, so the prompt must outlive the control; ShowPrompt is modal and sees to
  // that. A negative key state means that Ctrl is down.
  SubclassWindow(control, [&prompt](const Message& message) -> MessageResult {
    if (message.id != WM_KEYDOWN || message.wParam != 'C' || GetKeyState(VK_CONTROL) >= 0) return std::nullopt;
    const std::wstring heading = prompt.heading.empty() ? L"" : prompt.heading + L"\n\n";
    CopyTextToClipboard(message.window, WithWindowsLineEnds(prompt.caption + L"\n\n" + heading + prompt.text));
    return 0;
  });
}

// ShowMessageBox relies on the order: it picks the default by index and takes the last button as
// the answer to Escape, so No for MB_YESNO. An empty result means a type not handled here, such as
// MB_ABORTRETRYIGNORE.
std::vector<PromptButton> StandardButtons(UINT flags) {
  constexpr PromptButton kOk{IDOK, N_(L"OK")}, kCancel{IDCANCEL, N_(L"Cancel")}, kRetry{IDRETRY, N_(L"&Retry")};
  constexpr PromptButton kYes{IDYES, N_(L"&Yes")}, kNo{IDNO, N_(L"&No")};
  switch (flags & MB_TYPEMASK) {
    case MB_OK:
      return {kOk};
    case MB_OKCANCEL:
      return {kOk, kCancel};
    case MB_YESNO:
      return {kYes, kNo};
    case MB_YESNOCANCEL:
      return {kYes, kNo, kCancel};
    case MB_RETRYCANCEL:
      return {kRetry, kCancel};
    default:
      return {};
  }
}

}  // namespace

std::optional<PromptAnswer> ShowPrompt(HWND owner, const Prompt& prompt) {
  const PromptLayout layout = LayOut(prompt, WindowDpi(owner));
  Dialog dialog(
      {.size = layout.size, .controls = layout.controls, .focusId = prompt.defaultId, .exStyle = prompt.exStyle});
  // An owner that is destroyed takes the dialog with it, and that is no consent.
  PromptAnswer answer{prompt.cancelId, false};
  // Reads the check box before closing, while the control still exists. `id` is copied because the
  // handler runs after this call has returned.
  const auto answer_with = [&](int id) {
    return [&, id] {
      answer = {id, dialog.IsChecked(kCheckBoxId)};
      dialog.Close(IDOK);
    };
  };
  dialog.OnCommand(IDOK, [] {});
  dialog.OnCommand(IDCANCEL, answer_with(prompt.cancelId));
  for (const PromptButton& button : prompt.buttons) dialog.OnCommand(button.id, answer_with(button.id));
  dialog.OnPaint([&](const PaintContext& context, const RECT&) { PaintIcon(context, prompt.icon); });
  dialog.OnInit([&] {
    SetWindowTextRaw(dialog.Window(), prompt.caption);
    dialog.SetText(kHeadingId, prompt.heading);
    dialog.SetText(kTextId, WithWindowsLineEnds(prompt.text));
    for (const DialogControl& control : layout.controls) {
      // An edit box has a Ctrl+C of its own, for the selection.
      if (control.id != kTextId) CopyOnControlC(dialog.Item(control.id), prompt);
    }
    if (prompt.icon) MessageBeep(prompt.icon);
  });
  if (dialog.RunModal(owner) == Dialog::kNotShown) return std::nullopt;
  return answer;
}

int ShowMessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, UINT flags) {
  const std::vector buttons = StandardButtons(flags);
  if (buttons.empty()) return LocalizedMessageBox(owner, text, caption, flags);
  // MB_DEFBUTTON1 to 3 are 0, 0x100 and 0x200, so this gives 0, 1 and 2. An index past the last
  // button, as from MB_DEFBUTTON3 with MB_OKCANCEL, falls back to the first.
  const std::size_t default_index = (flags & MB_DEFMASK) / MB_DEFBUTTON2;
  const std::optional answer =
      ShowPrompt(owner, {.caption = TranslateText(caption),
                         .text = TranslateText(text),
                         .icon = flags & MB_ICONMASK,
                         .buttons = buttons,
                         .defaultId = buttons[default_index < buttons.size() ? default_index : 0].id,
                         .cancelId = buttons.back().id,
                         .exStyle = flags & MB_TOPMOST ? DWORD{WS_EX_TOPMOST} : 0});
  // Hands over the strings as they came, since LocalizedMessageBox translates them itself.
  return answer ? answer->button : LocalizedMessageBox(owner, text, caption, flags);
}

int LocalizedMessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, UINT flags) {
  return MessageBoxW(owner, TranslateText(text).c_str(), TranslateText(caption).c_str(), flags);
}

}  // namespace zorv::host
