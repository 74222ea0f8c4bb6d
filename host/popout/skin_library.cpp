#include "host/popout/skin_library.h"

#include <algorithm>
#include <utility>

#include "host/render/theme.h"
#include "host/settings/ui_keys.h"

namespace zorv::host {

SkinLoadResult LoadInstalledSkins() { return LoadSkins(ProgramSkinsFolder(), UserSkinsFolder()); }

SkinLibrary::SkinLibrary(SettingsStore& settings, std::function<SkinLoadResult()> load)
    : settings_(settings), load_(std::move(load)) {
  if (settings->PopoutSkinId() == kFormerConsoleSkinId) Select(kConsoleSkinId);
}

std::span<const PopoutSkin> SkinLibrary::Skins() {
  if (loaded_.skins.empty()) loaded_ = load_();
  return loaded_.skins;
}

const PopoutSkin& SkinLibrary::CurrentSkin() {
  const PopoutSkin& skin = FindSkin(Skins(), settings_->PopoutSkinId());
  return skin.id == kConsoleSkinId && !CurrentTheme().UsesDarkChrome() ? LightConsoleSkin() : skin;
}

bool SkinLibrary::PopoutSkinExists(std::string_view id) {
  return std::ranges::count(Skins(), id, &PopoutSkin::id) != 0;
}

void SkinLibrary::SelectPopoutSkin(std::size_t index) {
  if (index < Skins().size()) Select(Skins()[index].id);
}

void SkinLibrary::ReloadPopoutSkins() {
  const SkinLoadResult previous = std::exchange(loaded_, load_());
  if (on_reload_) on_reload_();
}

void SkinLibrary::Select(std::string_view id) {
  if (id == settings_->PopoutSkinId()) return;
  settings_.Change([](AppSettings& settings, const std::string& skin) { settings.SetUiString(ui::kPopoutSkin, skin); },
                   id);
}

}  // namespace zorv::host
