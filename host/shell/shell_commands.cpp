/*
 * Registers the window's general menu items, shortcuts and command handlers, all from the
 * constructor. Menu lambdas read the settings and window state to set their check marks, while the
 * command handlers change that state through the settings store, the window, the page host or the
 * snapshot feed. F5 takes a path of its own through an input filter. The lambdas capture this
 * object, so it has to stay alive for as long as they can be called.
 */
#include "host/shell/shell_commands.h"

#include <span>

#include "host/render/translation.h"
#include "host/settings/ui_keys.h"
#include "host/shell/command_ids.h"

namespace zorv::host {
namespace {

// Each in the order of its enumeration.
constexpr const wchar_t* kUpdateSpeeds[] = {N_(L"&Fast — 4/sec"), N_(L"&High — 2/sec"), N_(L"&Normal — 1/sec"),
                                            N_(L"&Slow — 0.5/sec"), N_(L"&Paused")};
constexpr const wchar_t* kDisplayModes[] = {N_(L"&Color"), N_(L"&Mono"), N_(L"&Green"), N_(L"&Amber"), N_(L"&Blue")};
constexpr int kNthItemKeys = 9;

// Item i gets the id first_id + i, and the matching range handler casts its index straight back to
// the enumeration. Labels, ids and enumerators must therefore stay in step: the third label
// belongs to the enumerator with value 2.
void AddChoices(MenuBuilder menu, int first_id, std::span<const wchar_t* const> labels, auto chosen) {
  for (int i = 0; i < std::ssize(labels); ++i) {
    menu.Add(first_id + i, labels[i], {.checked = i == static_cast<int>(chosen), .radio = true});
  }
}

}  // namespace

ShellCommands::ShellCommands(MessageRouter& messages, SettingsStore& settings, SnapshotFeed& snapshots, PageHost& pages,
                             MenuBar& menus, MainWindow& window)
    : messages_(messages), settings_(settings), snapshots_(snapshots), pages_(pages), window_(window) {
  // Posted rather than sent, so the command handler has returned before the window deals with
  // closing.
  menus.AddCommand(MenuSlot::kFileExit, IDM_EXIT, N_(L"E&xit"),
                   [this] { PostMessageW(messages_.Window(), WM_CLOSE, 0, 0); });
  AddSamplingCommands(menus);
  AddWindowCommands(menus);
  AddDisplayModeCommands(menus);
  AddPageKeys();
}

void ShellCommands::AddSamplingCommands(MenuBar& menus) {
  menus.Add(MenuSlot::kViewSampling, [this](MenuBuilder& menu) {
    menu.Add(IDM_REFRESH, N_(L"&Refresh now\tF5"));
    AddChoices(menu.AddSubmenu(N_(L"&Update speed")), IDM_UPDATE_SPEED_FIRST, kUpdateSpeeds, settings_->updateSpeed);
  });
  // The current page gets the first chance to reload; a new sample is requested if it declines.
  messages_.OnCommand(IDM_REFRESH, [this] {
    if (!ReloadPage()) snapshots_.RequestRefreshNow();
  });
  messages_.OnCommandRange(IDM_UPDATE_SPEED_FIRST, std::ssize(kUpdateSpeeds), [this](int index) {
    settings_.Change([](AppSettings& settings, core::UpdateSpeed speed) { settings.updateSpeed = speed; },
                     static_cast<core::UpdateSpeed>(index));
  });
  // A shortcut would report just the press. The filter also sees the key's release, which ends a
  // held refresh.
  messages_.AddInputFilter([this](const MSG& message) { return FilterRefreshKey(message); });
}

void ShellCommands::AddWindowCommands(MenuBar& menus) {
  menus.Add(MenuSlot::kViewWindow, [this](MenuBuilder& menu) {
    menu.Add(IDM_ALWAYS_ON_TOP, N_(L"&Always on top"), {.checked = settings_->alwaysOnTop});
    menu.Add(IDM_SIDEBAR, N_(L"&Sidebar"), {.checked = settings_->ReadUiFlag(ui::kSidebarVisible)});
    menu.Add(IDM_STATUS_BAR, N_(L"Status &bar"), {.checked = settings_->ReadUiFlag(ui::kStatusBarVisible)});
    menu.Add(IDM_FULL_SCREEN, N_(L"&Full screen\tF11"), {.checked = window_.IsFullScreen()});
  });
  messages_.OnCommand(IDM_ALWAYS_ON_TOP, [this] {
    settings_.Change([](AppSettings& settings, bool on_top) { settings.alwaysOnTop = on_top; },
                     !settings_->alwaysOnTop);
  });
  const auto toggle = [this](const UiFlag& flag) { settings_.SetFlag(flag, !settings_->ReadUiFlag(flag)); };
  messages_.OnCommand(IDM_SIDEBAR, [toggle] { toggle(ui::kSidebarVisible); });
  messages_.OnCommand(IDM_STATUS_BAR, [toggle] { toggle(ui::kStatusBarVisible); });

  messages_.AddShortcut(0, VK_F11, IDM_FULL_SCREEN);
  messages_.OnCommand(IDM_FULL_SCREEN, [this] { window_.ToggleFullScreen(); });
  // Win32 dialog key handling sends IDCANCEL for Escape. The check makes this a way out of full
  // screen and not a way in.
  messages_.OnCommand(IDCANCEL, [this] {
    if (window_.IsFullScreen()) window_.ToggleFullScreen();
  });
}

void ShellCommands::AddDisplayModeCommands(MenuBar& menus) {
  menus.Add(MenuSlot::kViewDisplayMode, [this](MenuBuilder& menu) {
    AddChoices(menu.AddSubmenu(N_(L"&Display mode")), IDM_DISPLAY_MODE_FIRST, kDisplayModes,
               settings_->Read(ui::kDisplayMode));
  });
  messages_.OnCommandRange(IDM_DISPLAY_MODE_FIRST, std::ssize(kDisplayModes), [this](int index) {
    settings_.Change([](AppSettings& settings, DisplayMode mode) { settings.Write(ui::kDisplayMode, mode); },
                     static_cast<DisplayMode>(index));
  });
}

void ShellCommands::AddPageKeys() {
  // Wraps round at both ends. Stepping back is passed as kPageCount - 1, because % in C++ keeps
  // the sign: from page 0, a step of -1 would give -1, whereas 0 + kPageCount - 1 gives the last
  // page.
  const auto step = [this](int pages) {
    pages_.SelectPage(static_cast<PageIndex>((static_cast<int>(pages_.CurrentPage()) + pages) % kPageCount));
  };
  messages_.AddShortcut(FCONTROL, VK_TAB, IDM_NEXT_PAGE);
  messages_.AddShortcut(FCONTROL | FSHIFT, VK_TAB, IDM_PREVIOUS_PAGE);
  messages_.OnCommand(IDM_NEXT_PAGE, [step] { step(1); });
  messages_.OnCommand(IDM_PREVIOUS_PAGE, [step] { step(kPageCount - 1); });

  // The virtual-key codes of the digit keys equal their characters, so i = 0 to 8 yields the keys
  // 1 to 9.
  for (int i = 0; i < kNthItemKeys; ++i) messages_.AddShortcut(FCONTROL | FALT, '1' + i, IDM_NTH_ITEM_FIRST + i);
  messages_.OnCommandRange(IDM_NTH_ITEM_FIRST, kNthItemKeys, [this](int index) {
    if (IPage* const page = pages_.Current()) page->SelectNthItem(index);
  });
}

// The release is handled before the window check, so that letting go of F5 ends the hold even if
// another window has the focus by then. It returns false to let the release travel on.
bool ShellCommands::FilterRefreshKey(const MSG& message) {
  if (message.wParam != VK_F5 || (message.message != WM_KEYDOWN && message.message != WM_KEYUP)) return false;
  if (message.message == WM_KEYUP) {
    snapshots_.SetRefreshHeld(false);
    return false;
  }
  if (GetAncestor(message.hwnd, GA_ROOT) != messages_.Window()) return false;
  // KF_REPEAT is set when the key was already down. Such presses are consumed without effect, so
  // holding F5 reloads a page once, and repeated sampling is left to the feed's held state.
  const bool repeated = HIWORD(message.lParam) & KF_REPEAT;
  if (!repeated && !ReloadPage()) snapshots_.SetRefreshHeld(true);
  return true;
}

bool ShellCommands::ReloadPage() { return pages_.Current() && pages_.Current()->Reload(); }

}  // namespace zorv::host
