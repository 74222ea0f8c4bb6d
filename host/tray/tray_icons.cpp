#include "host/tray/tray_icons.h"

#include <windowsx.h>

#include <algorithm>

#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/shell/command_ids.h"
#include "host/shell/main_window.h"
#include "host/shell/window_messages.h"
#include "resources/resource_ids.h"

namespace zorv::host {
namespace {

constexpr UINT kWayBackIconId = 10;
constexpr UINT kFirstGadgetIconId = 11;

enum TrayMenuItem { kOpen = 1, kLiveIcons, kSettings, kExit, kFirstGadget };

int IconSide() { return GetSystemMetricsForDpi(SM_CXSMICON, WindowDpi(nullptr)); }

platform::OwnedIcon MakeIcon(const std::vector<std::uint32_t>& pixels, int side) {
  const std::vector<BYTE> opaque(pixels.size());
  const platform::OwnedBitmap color(CreateBitmap(side, side, 1, 32, pixels.data()));
  const platform::OwnedBitmap mask(CreateBitmap(side, side, 1, 1, opaque.data()));
  ICONINFO icon = {.fIcon = TRUE, .hbmMask = mask.Get(), .hbmColor = color.Get()};
  return platform::OwnedIcon(CreateIconIndirect(&icon));
}

platform::OwnedIcon ProgramIcon() {
  const HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APPLICATION_ICON), IMAGE_ICON,
                                 IconSide(), IconSide(), 0);
  return platform::OwnedIcon(icon ? static_cast<HICON>(icon) : CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
}

}  // namespace

TrayIcons::Gadget::Gadget(MessageRouter& messages, TrayGadget which, const NotificationIcon::Notify& notify)
    : kind(which), icon(messages, kFirstGadgetIconId + static_cast<UINT>(which), WM_APP_TRAY_ICON, notify) {}

TrayIcons::TrayIcons(MessageRouter& messages, SettingsStore& settings, SnapshotFeed& snapshots,
                     IDeviceNavigator& devices, const NotificationIcon::Notify& notify)
    : messages_(messages),
      settings_(settings),
      snapshots_(snapshots),
      devices_(devices),
      way_back_(messages, kWayBackIconId, WM_APP_TRAY_ICON, notify) {
  for (std::size_t i = 0; i < std::size(ui::kTrayGadgets); ++i)
    gadgets_.emplace_back(messages, static_cast<TrayGadget>(i), notify);

  snapshots.OnSnapshot(SnapshotFeed::Stage::kShow, [this] { UpdateTrayIcons(); });
  settings.Watch(
      [](const AppSettings& now) {
        std::vector<bool> flags = {now.hideWhenMinimized, now.ReadUiFlag(ui::kLiveTrayIcon)};
        for (const UiFlag& gadget : ui::kTrayGadgets) flags.push_back(now.ReadUiFlag(gadget));
        return flags;
      },
      [this] { UpdateTrayIcons(); });
  messages.OnMessage(WM_SIZE, [this](const Message&) { ReconcileHiddenWindow(); });
  messages.OnMessage(WM_APP_TRAY_ICON, [this](const Message& message) { HandleIconInput(message); });
}

std::wstring TrayIcons::ChosenGadgetNames() const {
  std::vector<std::wstring> names;
  for (const Gadget& gadget : gadgets_) {
    if (IsChosen(gadget.kind)) names.push_back(TranslateText(TrayGadgetName(gadget.kind)));
  }
  return names.empty() ? TranslateText(L"None") : JoinTexts(names, L", ");
}

void TrayIcons::ShowTrayMeterMenu(HWND owner, POINT screen_point) {
  PopupMenu menu;
  AddGadgetItems(menu);
  ToggleTrayGadget(menu.Track(owner, screen_point));
}

void TrayIcons::UpdateTrayIcons() {
  const bool live = settings_->ReadUiFlag(ui::kLiveTrayIcon) && snapshots_.LatestSnapshot();
  for (Gadget& gadget : gadgets_) {
    if (live && IsChosen(gadget.kind)) {
      UpdateGadget(gadget);
    } else if (!gadget.pixels.empty()) {
      gadget.icon.Remove();
      gadget.meter = {};
      gadget.pixels.clear();
    }
  }
  if (hidden_) ReconcileHiddenWindow();
}

void TrayIcons::UpdateGadget(Gadget& gadget) {
  GadgetMeter meter = ReadGadgetMeter(gadget.kind, *snapshots_.LatestSnapshot(), gadget.meter);
  std::vector<std::uint32_t> pixels = DrawGadgetMeter(gadget.kind, meter, IconSide(), CurrentTheme());
  // Each update is a round trip to Explorer.
  if (pixels != gadget.pixels || meter.tooltip != gadget.meter.tooltip)
    gadget.icon.Show(MakeIcon(pixels, IconSide()), meter.tooltip);
  gadget.meter = std::move(meter);
  gadget.pixels = std::move(pixels);
}

void TrayIcons::ReconcileHiddenWindow() {
  const HWND window = messages_.Window();
  const bool wants_hiding = IsIconic(window) && settings_->hideWhenMinimized;
  const bool has_gadget = std::ranges::any_of(gadgets_, [](const Gadget& gadget) { return gadget.icon.IsShown(); });
  if (!wants_hiding || has_gadget)
    way_back_.Remove();
  else if (!way_back_.IsShown())
    way_back_.Show(ProgramIcon(), kProductName);

  // Without an icon to come back by, the window stays on the taskbar.
  const bool hide = wants_hiding && (has_gadget || way_back_.IsShown());
  if (std::exchange(hidden_, hide) == hide) return;
  if (hide)
    ShowWindow(window, SW_HIDE);
  else if (IsIconic(window))
    RestoreMainWindow(window);
}

void TrayIcons::HandleIconInput(const Message& message) {
  const UINT event = LOWORD(message.lParam);
  if (event == WM_CONTEXTMENU) return ShowIconMenu({GET_X_LPARAM(message.wParam), GET_Y_LPARAM(message.wParam)});
  if (event != NIN_SELECT && event != NIN_KEYSELECT) return;
  RestoreMainWindow(messages_.Window());
  if (const UINT index = HIWORD(message.lParam) - kFirstGadgetIconId; index < gadgets_.size()) {
    devices_.OpenDeviceOfKind(TrayGadgetDevice(gadgets_[index].kind));
  }
}

void TrayIcons::ShowIconMenu(POINT screen_point) {
  const HWND window = messages_.Window();
  const bool live = settings_->ReadUiFlag(ui::kLiveTrayIcon);
  PopupMenu menu;
  menu.Add(kOpen, N_(L"&Open ZORV"), {.isDefault = true});
  menu.AddSeparator();
  menu.Add(kLiveIcons, N_(L"&Live telemetry icons"), {.checked = live});
  AddGadgetItems(menu);
  menu.AddSeparator();
  menu.Add(kSettings, N_(L"&Settings…"));
  menu.Add(kExit, N_(L"E&xit"));

  SetForegroundWindow(window);  // or the menu would stay when the user clicks elsewhere
  const int chosen = menu.Track(window, screen_point, TPM_RIGHTALIGN | TPM_BOTTOMALIGN);
  if (chosen == kOpen || chosen == kSettings) RestoreMainWindow(window);
  if (chosen == kSettings) messages_.RunCommand(IDM_TRAY_SETTINGS);
  if (chosen == kExit) messages_.RunCommand(IDM_EXIT);
  if (chosen == kLiveIcons) {
    settings_.Change([](AppSettings& settings, bool on) { settings.SetLiveTrayIcons(on); }, !live);
  }
  ToggleTrayGadget(chosen);
}

void TrayIcons::AddGadgetItems(MenuBuilder& menu) const {
  for (const Gadget& gadget : gadgets_) {
    menu.Add(kFirstGadget + static_cast<int>(gadget.kind), TrayGadgetName(gadget.kind),
             {.enabled = settings_->ReadUiFlag(ui::kLiveTrayIcon), .checked = IsChosen(gadget.kind)});
  }
}

void TrayIcons::ToggleTrayGadget(int menu_id) {
  if (menu_id < kFirstGadget) return;
  const auto gadget = static_cast<TrayGadget>(menu_id - kFirstGadget);
  settings_.SetFlag(ui::TrayGadgetFlag(gadget), !IsChosen(gadget));
}

}  // namespace zorv::host
