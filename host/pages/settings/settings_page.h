// Where the user changes settings: the Settings page or its floating panel, and the Colors window.
// User-interface thread only.
#pragma once

#include <memory>
#include <optional>

#include "host/pages/settings/interlude.h"
#include "host/pages/settings/settings_window.h"
#include "host/shell/menu_bar.h"

namespace zorv::host {

class SettingsPage final : public IPage {
 public:
  SettingsPage(MessageRouter& messages, PageHost& pages, MenuBar& menus, const SettingsServices& services,
               std::unique_ptr<IClipPlayer> player);

  void Enter() override;
  void Leave() override { interlude_.StopSettingsInterlude(); }
  void Refresh() override;
  void OnSnapshot() override {}
  PageLayout Layout(const RECT& area, int dpi) override;
  PageCommands Commands() const override { return {.refresh = false}; }

 private:
  void OpenSettings();
  void ApplySettingsPresentation();
  bool FilterInput(const MSG& message);

  PageHost& pages_;
  SettingsServices services_;
  bool as_dialog_;
  std::optional<SettingsForm> form_;
  SettingsWindow panel_;
  SettingsWindow colors_;
  SettingsInterlude interlude_;
};

}  // namespace zorv::host
