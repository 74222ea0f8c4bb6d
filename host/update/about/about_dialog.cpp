#include "host/update/about/about_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/build_info.h"
#include "host/render/dialog.h"
#include "host/render/gdi.h"
#include "host/render/shell_open.h"
#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/shell/command_ids.h"
#include "host/update/about/document_viewer.h"
#include "resources/resource_ids.h"

namespace zorv::host {
namespace {

enum AboutControl : int { kAcknowledgements = 1004, kPrivacy = 1005, kLicense = 1006, kWebSite = 1007 };

constexpr const wchar_t* kProductName = L"Ruru Zezidov ZORV";
constexpr const wchar_t* kAcknowledgementsLabel = N_(L"Acknowledgements");
constexpr const wchar_t* kLicenseLabel = N_(L"License");

constexpr int kMargin = 24;
constexpr int kPictureSize = 128;
constexpr int kTextLeft = kMargin + kPictureSize + 20;
constexpr int kLeastTextWidth = 378;
constexpr int kLineHeight = 20;
constexpr int kLabelPadding = 28;

// In DIPs.
int CaptionWidth(const wchar_t* english, HFONT font, int dpi) {
  return DipsFromPixels(MeasureTranslatedText(font, english, 0, DT_SINGLELINE).cx, dpi);
}

// As wide as the language and the application font need.
std::vector<DialogControl> LayOutControls(const std::wstring& version, int dpi) {
  using enum ControlKind;
  const UiFonts& fonts = CreateUiFonts(dpi);
  const auto button = [&](int id, const wchar_t* english, DipRect least) {
    least.width = std::max(least.width, CaptionWidth(english, fonts.body, dpi) + kLabelPadding);
    return DialogControl{kButton, id, english, least};
  };
  const auto right_of = [](const DialogControl& control) { return control.bounds.x + control.bounds.width; };

  const int name_top = kMargin + 4;
  const int name_height = std::max(DipsFromPixels(fonts.titleMetrics.height, dpi), 30);
  const int version_top = name_top + name_height + 2;
  const int copyright_top = version_top + 26;
  const int first_row = copyright_top + 38;
  const int second_row = first_row + 44;
  const DialogControl notices = button(kAcknowledgements, kAcknowledgementsLabel, {kTextLeft, first_row, 150, 32});
  const DialogControl privacy =
      button(kPrivacy, N_(L"Privacy && Promise"), {right_of(notices) + 10, first_row, 150, 32});
  const DialogControl license = button(kLicense, kLicenseLabel, {kTextLeft, second_row, 96, 28});
  const DialogControl web_site = button(kWebSite, N_(L"Website"), {right_of(license) + 12, second_row, 100, 28});
  const int width =
      std::max({kLeastTextWidth, CaptionWidth(kProductName, fonts.title, dpi) + 4, right_of(privacy) - kTextLeft});

  return {{.kind = kLabel,
           .text = kProductName,
           .bounds = {kTextLeft, name_top, width, name_height},
           .font = &UiFonts::title},
          {.kind = kLabel, .text = version.c_str(), .bounds = {kTextLeft, version_top, width, kLineHeight}},
          {.kind = kLabel,
           .text = N_(L"Copyright © the ZORV authors"),
           .bounds = {kTextLeft, copyright_top, width, kLineHeight},
           .secondary = true},
          notices,
          privacy,
          license,
          web_site};
}

SIZE SizeAround(const std::vector<DialogControl>& controls) {
  SIZE size{};
  for (const DialogControl& control : controls) {
    size.cx = std::max<LONG>(size.cx, control.bounds.x + control.bounds.width + kMargin);
    size.cy = std::max<LONG>(size.cy, control.bounds.y + control.bounds.height + kMargin);
  }
  return size;
}

void PaintApplicationIcon(const PaintContext& context, const RECT&) {
  const HMODULE program = GetModuleHandleW(nullptr);
  const wchar_t* const name = MAKEINTRESOURCEW(IDI_APPLICATION_ICON);
  const int size = context.Scale(kPictureSize);
  const platform::OwnedIcon sized(static_cast<HICON>(LoadImageW(program, name, IMAGE_ICON, size, size, 0)));
  DrawIconEx(context.dc, context.Scale(kMargin), context.Scale(kMargin), sized ? sized.Get() : LoadIconW(program, name),
             size, size, 0, nullptr, DI_NORMAL);
}

}  // namespace

void AddAboutCommand(MessageRouter& messages, MenuBar& menus) {
  menus.Add(MenuSlot::kHelpAbout,
            [](MenuBuilder& menu) { menu.AddRaw(IDM_ABOUT, FormatPlaceholders(L"&About %1…", {kProductName})); });
  messages.OnCommand(IDM_ABOUT, [&messages] { ShowAboutDialog(messages.Window()); });
}

void ShowAboutDialog(HWND owner) {
  const std::wstring version =
      FormatPlaceholders(L"Version %1 — %2", {Utf8ToWide(core::kVersion), Utf8ToWide(core::kBuildLabel)});
  const std::vector<DialogControl> controls = LayOutControls(version, WindowDpi(owner));
  Dialog dialog(
      {.title = FormatPlaceholders(L"About %1", {kProductName}), .size = SizeAround(controls), .controls = controls});
  dialog.OnPaint(PaintApplicationIcon);
  dialog.OnCommand(kAcknowledgements, [&] {
    ShowDocumentViewer(dialog.Window(), kAcknowledgementsLabel,
                       DocumentPathBesideExecutable(L"THIRD_PARTY_NOTICES.md"));
  });
  dialog.OnCommand(kLicense, [&] {
    ShowDocumentViewer(dialog.Window(), kLicenseLabel, DocumentPathBesideExecutable(L"LICENSE.txt"));
  });
  dialog.OnCommand(kPrivacy, [&] { ShellOpen(dialog.Window(), Utf8ToWide(ZORV_PRIVACY_PAGE)); });
  dialog.OnCommand(kWebSite, [&] { ShellOpen(dialog.Window(), Utf8ToWide(ZORV_HOME_PAGE)); });
  dialog.RunModal(owner);
}

}  // namespace zorv::host
