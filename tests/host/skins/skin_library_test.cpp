#include "host/popout/skin_library.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "host/settings/settings_json.h"
#include "host/settings/ui_keys.h"
#include "platform/owned.h"
#include "tests/support/temporary_folder.h"

namespace zorv::host {
namespace {

// Long enough that the text lies on the heap, apart from the skin that holds it.
constexpr char kChosenSkin[] = "com.example.skin.with.a.long.id";

SkinLoadResult LoadTwoSkins() {
  SkinLoadResult loaded;
  loaded.skins.push_back(ClassicSkin());
  PopoutSkin chosen;
  chosen.id = kChosenSkin;
  chosen.name = L"Chosen";
  loaded.skins.push_back(std::move(chosen));
  return loaded;
}

// While the file is held, the store keeps the choice of a skin to make it again on the file's record once it can be
// read: by then a reload has freed the list that the choice was made from.
TEST(SkinLibrary, AChoiceThatWaitsForTheFileOutlivesTheSkinsItWasMadeFrom) {
  const tests::TemporaryFolder folder;
  const std::filesystem::path file = folder / "settings.json";
  tests::WriteBytes(file, R"({"schemaVersion":12,"theme":"light"})");
  platform::OwnedHandle lock(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(lock);
  SettingsStore settings(file);
  SkinLibrary skins(settings, LoadTwoSkins);
  ASSERT_EQ(skins.Skins().size(), 2U);
  skins.SelectPopoutSkin(1);
  skins.ReloadPopoutSkins();
  lock.Reset();

  settings.SetFlag(ui::kSidebarVisible, false);
  const AppSettings saved = ReadSettings(tests::ReadBytes(file)).settings;
  EXPECT_EQ(saved.PopoutSkinId(), kChosenSkin);
  EXPECT_EQ(saved.theme, ThemeSetting::kLight);
  EXPECT_FALSE(saved.ReadUiFlag(ui::kSidebarVisible));
  EXPECT_EQ(skins.CurrentSkin().id, kChosenSkin);
}

}  // namespace
}  // namespace zorv::host
