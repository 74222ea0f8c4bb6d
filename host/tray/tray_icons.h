// The program in the notification area: the chosen gadgets, and a way back for a window that hides when minimised.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "host/render/menu.h"
#include "host/shell/feature_links.h"
#include "host/shell/notification_icon.h"
#include "host/shell/settings_links.h"
#include "host/shell/snapshot_feed.h"
#include "host/tray/gadget_meter.h"

namespace zorv::host {

class TrayIcons final : public ITrayGadgets {
 public:
  TrayIcons(MessageRouter& messages, SettingsStore& settings, SnapshotFeed& snapshots, IDeviceNavigator& devices,
            const NotificationIcon::Notify& notify = Shell_NotifyIconW);

  std::wstring ChosenGadgetNames() const override;
  void ShowTrayMeterMenu(HWND owner, POINT screen_point) override;

 private:
  struct Gadget {
    Gadget(MessageRouter& messages, TrayGadget which, const NotificationIcon::Notify& notify);

    TrayGadget kind;
    NotificationIcon icon;
    GadgetMeter meter;
    std::vector<std::uint32_t> pixels;  // as last sent; empty while the gadget is off
  };

  void UpdateTrayIcons();
  void UpdateGadget(Gadget& gadget);
  void ReconcileHiddenWindow();
  void HandleIconInput(const Message& message);
  void ShowIconMenu(POINT screen_point);
  void AddGadgetItems(MenuBuilder& menu) const;
  void ToggleTrayGadget(int menu_id);
  bool IsChosen(TrayGadget gadget) const { return settings_->ReadUiFlag(ui::TrayGadgetFlag(gadget)); }

  MessageRouter& messages_;
  SettingsStore& settings_;
  const SnapshotFeed& snapshots_;
  IDeviceNavigator& devices_;
  NotificationIcon way_back_;
  std::deque<Gadget> gadgets_;  // by TrayGadget
  bool hidden_ = false;
};

}  // namespace zorv::host
