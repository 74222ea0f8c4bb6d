// The loaded skins, and the one in force. They are first read when one is needed, so that a run without a popout never
// pays for them. User-interface thread only.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "host/settings/settings_store.h"
#include "host/settings/skins/skin_loader.h"

namespace zorv::host {

SkinLoadResult LoadInstalledSkins();

class SkinLibrary {
 public:
  explicit SkinLibrary(SettingsStore& settings, std::function<SkinLoadResult()> load = LoadInstalledSkins);

  // References last until the next reload.
  std::span<const PopoutSkin> Skins();
  const PopoutSkin& CurrentSkin();
  bool PopoutSkinExists(std::string_view id);

  void SelectPopoutSkin(std::size_t index);
  void ReloadPopoutSkins();
  // The observer must let go of the old skins, which are still there while it runs.
  void OnReload(std::function<void()> observer) { on_reload_ = std::move(observer); }

 private:
  void Select(std::string_view id);

  SettingsStore& settings_;
  std::function<SkinLoadResult()> load_;
  std::function<void()> on_reload_;
  SkinLoadResult loaded_;
};

}  // namespace zorv::host
