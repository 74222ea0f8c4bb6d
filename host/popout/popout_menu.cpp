/*
 * Builds the popout's mode and skin entries and turns a chosen one into a settings change. The
 * constructor hangs the entries in the View menu and registers the command handlers.
 * ShowPopoutMenu adds the same entries to a short-lived popup and sends the choice through the
 * same router, so both menus end in the same handlers. An item's id carries the choice as an
 * offset from the first id of its range.
 */
#include "host/popout/popout_menu.h"

#include <algorithm>
#include <filesystem>

#include "host/render/shell_open.h"
#include "host/render/translation.h"
#include "host/shell/command_ids.h"

namespace zorv::host {
namespace {

constexpr int kModeCount = std::size(ui::kPopoutModeWords);
// Skin ids end just before IDM_RELOAD_SKINS; one skin more would share its id with the reload
// command.
constexpr int kMostSkins = IDM_RELOAD_SKINS - IDM_SKIN_FIRST;

// A skin's name is its author's: neither a mnemonic nor a shortcut column.
std::wstring MenuTextOf(const PopoutSkin& skin) {
  std::wstring text;
  // "R&D" becomes "R&&D", which a menu shows as "R&D". Control characters, the tab among them,
  // turn into spaces.
  for (const wchar_t c : skin.name) text.append(c == L'&' ? 2 : 1, c < L' ' ? L' ' : c);
  return text;
}

void OpenUserSkinsFolder(HWND owner) {
  const std::wstring folder = UserSkinsFolder();
  if (folder.empty()) return;
  // With an error_code a failure does not throw; only the is_directory test below decides whether
  // anything is opened.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The shell would run a file of that name.
  if (std::filesystem::is_directory(folder, error)) ShellOpen(owner, folder);
}

}  // namespace

PopoutMenu::PopoutMenu(MessageRouter& messages, SettingsStore& settings, MenuBar& menus, SkinLibrary& skins)
    : messages_(messages), settings_(settings), skins_(skins) {
  // The callbacks hold `this`, so the object must stay in place for as long as the menu bar or the
  // router may call them.
  menus.Add(MenuSlot::kViewPopout, [this](MenuBuilder& menu) {
    AddModes(menu.AddSubmenu(N_(L"&PopOut")), N_(L"&Off"));
    AddSkins(menu.AddSubmenu(N_(L"S&kin")));
  });
  messages.OnCommandRange(IDM_POPOUT_MODE_FIRST, kModeCount,
                          [this](int i) { SetPopoutMode(static_cast<PopoutMode>(i)); });
  messages.OnCommandRange(IDM_SKIN_FIRST, kMostSkins, [this](int i) { skins_.SelectPopoutSkin(i); });
  messages.OnCommand(IDM_RELOAD_SKINS, [this] { skins_.ReloadPopoutSkins(); });
  messages.OnCommand(IDM_OPEN_SKINS_FOLDER, [this] { OpenUserSkinsFolder(messages_.Window()); });
}

void PopoutMenu::ShowPopoutMenu(HWND owner, const RECT& button) {
  PopupMenu menu;
  AddModes(menu, N_(L"PopOut: &Off"));
  menu.AddSeparator();
  AddSkins(menu);
  // Track gives 0 when the menu is closed without a choice, and then no command runs.
  if (const int chosen = menu.Track(owner, {button.right, button.bottom}, TPM_RIGHTALIGN)) messages_.RunCommand(chosen);
}

void PopoutMenu::SetPopoutMode(PopoutMode mode) {
  settings_.Change([](AppSettings& settings, PopoutMode chosen) { settings.Write(ui::kPopoutMode, chosen); }, mode);
}

void PopoutMenu::AddModes(MenuBuilder menu, const wchar_t* off_label) const {
  // In the order of PopoutMode's values, since the index is compared with the current mode and
  // becomes part of the id.
  const wchar_t* const labels[kModeCount] = {off_label, N_(L"&Desktop"), N_(L"&Normal"), N_(L"&TopMost")};
  const int current = static_cast<int>(settings_->Read(ui::kPopoutMode));
  for (int i = 0; i < kModeCount; ++i) {
    menu.Add(IDM_POPOUT_MODE_FIRST + i, labels[i], {.checked = i == current, .radio = true});
  }
}

void PopoutMenu::AddSkins(MenuBuilder menu) const {
  const std::span skins = skins_.Skins();
  const std::string current = settings_->PopoutSkinId();
  // Skins beyond the id range get no item. The index is what SelectPopoutSkin receives, so the
  // items keep the library's order.
  for (int i = 0; i < std::min(static_cast<int>(skins.size()), kMostSkins); ++i) {
    menu.AddRaw(IDM_SKIN_FIRST + i, MenuTextOf(skins[i]), {.checked = skins[i].id == current, .radio = true});
  }
  menu.AddSeparator();
  menu.Add(IDM_RELOAD_SKINS, N_(L"&Reload Skins"));
  menu.Add(IDM_OPEN_SKINS_FOLDER, N_(L"&Open Skins Folder"));
}

}  // namespace zorv::host
