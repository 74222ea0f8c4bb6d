// The lamps in the status strip that flash when a disk reads or writes. Nothing is sampled while they cannot be seen.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "host/diskspace/lights/disk_light.h"
#include "host/diskspace/lights/disk_lights_settings.h"
#include "host/settings/settings_store.h"
#include "host/shell/background_poll.h"
#include "host/shell/feature_links.h"
#include "host/shell/menu_bar.h"
#include "host/shell/status_strip.h"

namespace zorv::host {

DiskLightSystem WindowsDiskLightSystem();

class DiskLights final : public IStripItem {
 public:
  DiskLights(MessageRouter& messages, BackgroundPoll& poll, SettingsStore& settings, const SnapshotFeed& snapshots,
             MenuBar& menus, StatusStrip& strip, IDeviceNavigator& devices,
             DiskLightSystem system = WindowsDiskLightSystem());

  const std::vector<DiskLight>& Lamps() const { return lamps_; }  // monitored or not
  // For the self-test: shows the lamp of this volume's disk without saving that. Null when there is none.
  const DiskLight* MonitorLampOfVolume(const std::wstring& volume_path);

  int Width(int dpi) const override;
  void Paint(const PaintContext& context, const RECT& rect) override;
  void Click(POINT point, const RECT& rect) override;
  std::vector<StripTooltip> Tooltips(const RECT& rect, int dpi) const override;
  std::vector<RECT> ClickTargets(const RECT& rect, int dpi) const override;

 private:
  std::vector<const DiskLight*> MonitoredLamps() const;
  std::wstring DiskLightTooltipText(std::size_t index) const;
  void SelectDiskForLight(const DiskLight& lamp);

  void DiskLightsTick();
  void ExpireDiskLightLamps();
  void ArmDiskLightLampsTimer();
  void UpdateSampleTimer();

  void OnDeviceChange(WPARAM event);
  void RefreshDiskLightDevices();
  void ApplyEnumeratedDisks(std::vector<PhysicalDiskInfo> disks);
  void ApplyDiskLightsSettings();
  void OnLampsChanged();
  void ShowDiskLightsDialog();

  MessageRouter& messages_;
  BackgroundPoll& poll_;
  SettingsStore& settings_;
  const SnapshotFeed& snapshots_;
  StatusStrip& strip_;
  IDeviceNavigator& devices_;
  std::vector<DiskLight> lamps_;
  int duration_ms_ = kDefaultDiskLightDurationMs;
  bool dialog_open_ = false;
  bool device_refresh_pending_ = false;  // disks came or went while the dialog was open
  DiskLightSampler sampler_;
};

}  // namespace zorv::host
