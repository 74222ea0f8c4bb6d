#include "host/pages/settings/settings_page.h"

#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/shell/command_ids.h"
#include "host/shell/window_messages.h"

namespace zorv::host {

SettingsPage::SettingsPage(MessageRouter& messages, PageHost& pages, MenuBar& menus, const SettingsServices& services,
                           std::unique_ptr<IClipPlayer> player)
    : pages_(pages),
      services_(services),
      as_dialog_(services.settings->showSettingsAsDialog),
      panel_(messages, pages, services,
             {L"ZORV.TaskManager.SettingsPanel",
              N_(L"Settings"),
              SettingsPageSections(),
              {780, 720},
              SIZE{700, 420},
              IDC_APPLICATION_FONT}),
      colors_(
          messages, pages, services,
          {L"ZORV.TaskManager.ColorsPanel", N_(L"Colors"), ColorsWindowSections(), {420, 0}, std::nullopt, IDC_THEME}),
      interlude_(messages, std::move(player),
                 [this](SettingsForm::Cover cover) { form_->SetCover(std::move(cover)); }) {
  pages.AddPage(PageIndex::kSettings, *this);
  menus.AddCommand(MenuSlot::kFileSettings, IDM_SETTINGS, N_(L"&Settings"), [this] { OpenSettings(); });
  menus.AddCommand(MenuSlot::kViewColors, IDM_COLORS, N_(L"&Colors…"), [this] { colors_.Show(); });
  messages.OnCommand(IDM_TRAY_SETTINGS, [this] {
    pages_.SelectPage(PageIndex::kSettings);
    form_->ScrollToSectionOf(IDC_LIVE_TRAY_ICONS);
  });

  // Not from within the switch's own click, since the switch is about to be hidden.
  messages.OnMessage(WM_APP_SETTINGS_CHANGED, [this](const Message&) { ApplySettingsPresentation(); });
  messages.AddInputFilter([this](const MSG& message) { return FilterInput(message); });
  pages.OnRestyle([this] {
    if (form_) form_->Restyle();
  });
}

void SettingsPage::Enter() {
  if (form_) return;
  form_.emplace(services_, SettingsPageSections(), [this](const WindowOptions& options, MessageHandler handler) {
    return pages_.CreatePageControl(options, std::move(handler));
  });
}

void SettingsPage::Refresh() {
  form_->SyncSettingsControls();
  pages_.ShowPageControls({form_->Window()});
}

PageLayout SettingsPage::Layout(const RECT& area, int) {
  PlaceWindow(form_->Window(), area);
  return {area};
}

void SettingsPage::OpenSettings() {
  if (services_.settings->showSettingsAsDialog)
    panel_.Show();
  else
    pages_.SelectPage(PageIndex::kSettings);
}

void SettingsPage::ApplySettingsPresentation() {
  if (std::exchange(as_dialog_, services_.settings->showSettingsAsDialog) == services_.settings->showSettingsAsDialog)
    return;
  if (as_dialog_ && pages_.Current() == this) {
    const PageIndex previous = pages_.PreviousPage();
    pages_.SelectPage(previous != PageIndex::kSettings ? previous : PageIndex::kSummary);
    panel_.Show();
    panel_.Form().SetSettingsScrollPosition(form_->ScrollPosition());
  } else if (!as_dialog_ && panel_.IsOpen()) {
    panel_.Close();
    pages_.SelectPage(PageIndex::kSettings);
    form_->SetSettingsScrollPosition(panel_.Form().ScrollPosition());
  }
}

bool SettingsPage::FilterInput(const MSG& message) {
  if (pages_.Current() != this) return false;
  if (message.message == WM_CHAR) return interlude_.SettingsInterludeKeyFilter(static_cast<wchar_t>(message.wParam));
  return form_->FilterWheel(message);
}

}  // namespace zorv::host
