/*
 * Shows a row of disk activity lamps in the status strip and keeps them up to date. An enumeration
 * fills lamps_, the stored settings are laid over it, and OnLampsChanged gives the monitored disks
 * to the sampler. A timer then requests samples, and DiskLightsTick feeds the finished ones to the
 * lamps, while a second timer puts lamps out when their time is up. A third waits for device
 * changes to settle before the disks are listed again. While the settings dialog is open, sampling
 * pauses and lamps_ is not rebuilt.
 */
#include "host/diskspace/lights/disk_lights.h"

#include <dbt.h>

#include <algorithm>

#include "core/model/system_snapshot.h"
#include "host/diskspace/lights/disk_lights_dialog.h"
#include "host/render/disk_lamp.h"
#include "host/render/rect.h"
#include "host/render/value_format.h"
#include "host/shell/command_ids.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

constexpr int kLampSize = 18;
constexpr UINT kSamplePeriodMs = 50;
constexpr UINT kDeviceChangeQuietMs = 500;

// RGB keeps the low byte of each argument: 0xFF2E1A gives red FF, green 2E and blue 1A.
COLORREF ColorRefOf(std::uint32_t rgb) { return RGB(rgb >> 16, rgb >> 8, rgb); }
bool IsStripShown(const AppSettings& settings) { return settings.ReadUiFlag(ui::kStatusBarVisible); }

}  // namespace

DiskLightSystem WindowsDiskLightSystem() {
  return {std::make_unique<ProbeDiskLightSource>(OpenForQueries), EnumeratePhysicalDisks, GetTickCount64};
}

DiskLights::DiskLights(MessageRouter& messages, BackgroundPoll& poll, SettingsStore& settings,
                       const SnapshotFeed& snapshots, MenuBar& menus, StatusStrip& strip, IDeviceNavigator& devices,
                       DiskLightSystem system)
    : messages_(messages),
      poll_(poll),
      settings_(settings),
      snapshots_(snapshots),
      strip_(strip),
      devices_(devices),
      sampler_(std::move(system), [window = messages.Window()] {
        // Posted and not sent: the worker holds the sampler's mutex here, and a sent message would
        // wait for a thread that may itself be waiting for that mutex. Only the window handle is
        // captured, because the worker can outlive this object.
        return PostMessageW(window, WM_APP_DISK_LIGHTS_SAMPLE, 0, 0) != FALSE;
      }) {
  strip.AddItem(StripSlot::kDiskLights, *this);
  menus.AddCommand(MenuSlot::kViewDiskLights, IDM_DISK_LIGHT_SETTINGS, N_(L"Disk &Light Settings…"),
                   [this] { ShowDiskLightsDialog(); });
  messages.Intercept(WM_CONTEXTMENU, [this](const Message& message) -> MessageResult {
    // An empty result leaves context menus of other windows to their usual handling.
    if (reinterpret_cast<HWND>(message.wParam) != strip_.Window()) return std::nullopt;
    ShowDiskLightsDialog();
    return 0;
  });

  poll.Add(WM_APP_DISK_LIGHTS_SAMPLE, [this] { return sampler_.IsBusy(); }, [this] { DiskLightsTick(); });
  messages.OnTimer(IDT_DISK_LIGHTS_SAMPLE, [this] {
    // Takes finished results before asking for more. This also picks up results whose notification
    // could not be posted.
    DiskLightsTick();
    sampler_.RequestSample();
  });
  messages.OnTimer(IDT_DISK_LIGHTS_EXPIRE, [this] { ExpireDiskLightLamps(); });
  messages.OnTimer(IDT_DISK_LIGHTS_DEVICES, [this] { RefreshDiskLightDevices(); });
  messages.OnMessage(WM_DEVICECHANGE, [this](const Message& message) { OnDeviceChange(message.wParam); });
  // Showing, hiding, minimising and restoring all end in this one.
  messages.OnMessage(WM_WINDOWPOSCHANGED, [this](const Message&) { UpdateSampleTimer(); });
  settings.Watch(IsStripShown, [this] { UpdateSampleTimer(); });
  messages.OnShutdown([this] { sampler_.Stop(); });

  // The lamps come later, with the answer to this request.
  RefreshDiskLightDevices();
}

// Finds the lamp of the disk that holds this volume and starts monitoring it if it was not
// monitored yet. The pointer leads into lamps_, so it must not be kept past the next
// ApplyEnumeratedDisks, which rebuilds them.
const DiskLight* DiskLights::MonitorLampOfVolume(const std::wstring& volume_path) {
  for (DiskLight& lamp : lamps_) {
    if (std::ranges::count(lamp.disk.volumePaths, volume_path) == 0) continue;
    if (!std::exchange(lamp.monitored, true)) OnLampsChanged();
    return &lamp;
  }
  return nullptr;
}

// Keeps the order of lamps_. Painting, clicks, tooltips and click targets all count positions in
// this list, so they agree on which lamp is where.
std::vector<const DiskLight*> DiskLights::MonitoredLamps() const {
  std::vector<const DiskLight*> monitored;
  for (const DiskLight& lamp : lamps_) {
    if (lamp.monitored) monitored.push_back(&lamp);
  }
  return monitored;
}

int DiskLights::Width(int dpi) const { return static_cast<int>(MonitoredLamps().size()) * ScaleForDpi(kLampSize, dpi); }

void DiskLights::Paint(const PaintContext& context, const RECT& rect) {
  const int size = context.Scale(kLampSize);
  for (RECT rest = rect; const DiskLight* lamp : MonitoredLamps()) {
    const DiskLightColor& color = kDiskLightColors[lamp->color];
    DrawDiskLamp(context.dc, CenteredIn(TakeLeft(rest, size), size, size),
                 {ColorRefOf(color.highlight), ColorRefOf(color.glow), ColorRefOf(color.rim)}, lamp->IsLit());
  }
}

void DiskLights::Click(POINT point, const RECT& rect) {
  const std::vector<const DiskLight*> monitored = MonitoredLamps();
  // With lamps 18 pixels wide, a click 40 pixels from the left gives 40 / 18 = 2, the third lamp.
  // Past the last lamp, nothing happens.
  const std::size_t index = (point.x - rect.left) / ScaleForDpi(kLampSize, WindowDpi(strip_.Window()));
  if (index < monitored.size()) SelectDiskForLight(*monitored[index]);
}

std::vector<StripTooltip> DiskLights::Tooltips(const RECT& rect, int dpi) const {
  std::vector<StripTooltip> tooltips(MonitoredLamps().size());
  RECT rest = rect;
  for (std::size_t i = 0; i < tooltips.size(); ++i) {
    // The text is made when it is asked for, so it shows the current rates. It captures a position
    // and not a lamp, since the lamps may have been rebuilt by then; DiskLightTooltipText checks
    // the range again.
    tooltips[i] = {TakeLeft(rest, ScaleForDpi(kLampSize, dpi)), [this, i] { return DiskLightTooltipText(i); }};
  }
  return tooltips;
}

// The lamps' squares, whose margin leaves room for the ring inside them.
std::vector<RECT> DiskLights::ClickTargets(const RECT& rect, int dpi) const {
  const int size = ScaleForDpi(kLampSize, dpi);
  std::vector<RECT> lamps(MonitoredLamps().size());
  RECT rest = rect;
  for (RECT& lamp : lamps) lamp = CenteredIn(TakeLeft(rest, size), size, size);
  return lamps;
}

std::wstring DiskLights::DiskLightTooltipText(std::size_t index) const {
  const std::vector<const DiskLight*> monitored = MonitoredLamps();
  if (index >= monitored.size()) return {};
  const DiskLight& lamp = *monitored[index];
  return lamp.disk.name + L"\r\n" +
         FormatPlaceholders(L"Read: %1   Write: %2", {FormatByteRate(lamp.readRate), FormatByteRate(lamp.writeRate)});
}

// Opens the first storage device in the snapshot whose key is one of the disk's volume paths, with
// both sides in lower case. Without a snapshot or a match, it asks for the storage kind in
// general.
void DiskLights::SelectDiskForLight(const DiskLight& lamp) {
  const auto lies_on_disk = [&](const core::DeviceSnapshot& device) {
    const std::wstring key = ToLowerText(Utf8ToWide(device.series.key));
    return device.series.kind == core::DeviceKind::kStorage &&
           std::ranges::count(lamp.disk.volumePaths, key, ToLowerText) > 0;
  };
  if (const core::SharedSnapshot snapshot = snapshots_.DisplaySnapshot()) {
    const auto device = std::ranges::find_if(snapshot->devices, lies_on_disk);
    if (device != snapshot->devices.end()) return devices_.OpenDevice(device->series);
  }
  devices_.OpenDeviceOfKind(core::DeviceKind::kStorage);
}

void DiskLights::DiskLightsTick() {
  // New disks go in first, so that the samples below are matched with the current lamps.
  if (auto disks = sampler_.TakeEnumeration()) ApplyEnumeratedDisks(std::move(*disks));
  const std::uint64_t now = GetTickCount64();
  bool repaint = false;
  for (const DiskActivitySample& sample : sampler_.TakeSamples()) {
    // Matched by id and not by position: a sample may have been taken before the list changed. One
    // whose disk is gone or no longer monitored is dropped.
    const auto lamp = std::ranges::find_if(lamps_, [&](const DiskLight& l) { return l.disk.id == sample.id; });
    // Unlike ||, |= still calls ApplySample once repaint is true, so no lamp misses its sample.
    if (lamp != lamps_.end() && lamp->monitored) repaint |= lamp->ApplySample(sample, now, duration_ms_);
  }
  if (repaint) strip_.InvalidateItem(*this);
  ArmDiskLightLampsTimer();
}

void DiskLights::ExpireDiskLightLamps() {
  const std::uint64_t now = GetTickCount64();
  for (DiskLight& lamp : lamps_) {
    if (lamp.Expire(now)) strip_.InvalidateItem(*this);
  }
  // Waits for the next lamp that is due. If the timer came too early, nothing has expired and it
  // is simply set again.
  ArmDiskLightLampsTimer();
}

// One timer serves all lamps and is set for the earliest deadline.
void DiskLights::ArmDiskLightLampsTimer() {
  std::optional<std::uint64_t> nearest;
  for (const DiskLight& lamp : lamps_) {
    if (lamp.litUntil && (!nearest || lamp.litUntil < nearest)) nearest = lamp.litUntil;
  }
  if (!nearest) return messages_.StopTimer(IDT_DISK_LIGHTS_EXPIRE);
  const std::uint64_t now = GetTickCount64();
  // A deadline of 1035 at time 1010 gives 25 ms. One already reached gives 1, as the unsigned
  // difference would otherwise be 0 or wrap around.
  messages_.StartTimer(IDT_DISK_LIGHTS_EXPIRE, *nearest > now ? static_cast<UINT>(*nearest - now) : 1);
}

// Samples only while a monitored lamp has volumes to read and the strip can be seen. The expiry
// timer is left alone, so lamps that are lit still go out after sampling stops.
void DiskLights::UpdateSampleTimer() {
  const HWND window = messages_.Window();
  const bool can_light = std::ranges::any_of(
      lamps_, [](const DiskLight& lamp) { return lamp.monitored && !lamp.disk.volumePaths.empty(); });
  if (!can_light || dialog_open_ || !IsStripShown(settings_.Get()) || !IsWindowVisible(window) || IsIconic(window)) {
    messages_.StopTimer(IDT_DISK_LIGHTS_SAMPLE);
  } else if (!messages_.IsTimerRunning(IDT_DISK_LIGHTS_SAMPLE)) {
    messages_.StartTimer(IDT_DISK_LIGHTS_SAMPLE, kSamplePeriodMs);
  }
}

// One device announces itself many times over.
void DiskLights::OnDeviceChange(WPARAM event) {
  if (event == DBT_DEVNODES_CHANGED || event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE) {
    // Each event starts the wait anew: with events at 0, 200 and 450 ms, the disks are listed
    // once, at about 950.
    messages_.StartTimer(IDT_DISK_LIGHTS_DEVICES, kDeviceChangeQuietMs);
  }
}

void DiskLights::RefreshDiskLightDevices() {
  // Makes the timer fire once per burst of events.
  messages_.StopTimer(IDT_DISK_LIGHTS_DEVICES);
  // With the dialog open, the refresh is only noted, and ShowDiskLightsDialog makes up for it
  // afterwards.
  device_refresh_pending_ = dialog_open_;
  if (!dialog_open_ && sampler_.RequestEnumeration()) poll_.UpdateBusyAnimationTimer();
}

void DiskLights::ApplyEnumeratedDisks(std::vector<PhysicalDiskInfo> disks) {
  // The dialog's choices are stored together with lamps_, which must therefore still be the list
  // it was opened with. These disks are dropped and listed again once it closes.
  if (dialog_open_) {
    device_refresh_pending_ = true;
    return;
  }
  // The new lamps start dark, unmonitored and without rates; the user's choices come back from the
  // settings below. Their first sample only serves as a baseline.
  lamps_.clear();
  for (PhysicalDiskInfo& disk : disks) lamps_.push_back({.disk = std::move(disk)});
  ApplyDiskLightsSettings();
}

void DiskLights::ApplyDiskLightsSettings() {
  const DiskLightsSettings stored = LoadDiskLightsSettings(settings_->uiStrings);
  // A stored duration that is not among those on offer is ignored, and the current one stays.
  if (std::ranges::count(kDiskLightDurationsMs, stored.durationMs) > 0) duration_ms_ = stored.durationMs;
  if (ApplySettingsToLamps(stored, lamps_)) {
    settings_.Change([](AppSettings& settings, const std::vector<DiskLight>& lamps,
                        int duration_ms) { StoreLampsFound(settings.uiStrings, lamps, duration_ms); },
                     lamps_, duration_ms_);
  }
  OnLampsChanged();
}

// Must follow any change to which lamps exist or are monitored: the sampler needs the new volumes,
// sampling may have to start or stop, and the strip's width depends on the number of lamps.
void DiskLights::OnLampsChanged() {
  std::vector<DiskLightDevice> devices;
  for (const DiskLight* lamp : MonitoredLamps()) devices.push_back({lamp->disk.id, lamp->disk.volumePaths});
  sampler_.SetDevices(std::move(devices));
  UpdateSampleTimer();
  strip_.Layout();
}

void DiskLights::ShowDiskLightsDialog() {
  // A second call while the dialog is open, such as from the context menu, does nothing.
  if (std::exchange(dialog_open_, true)) return;
  // Stops sampling, as dialog_open_ is now set.
  UpdateSampleTimer();
  const std::optional<DiskLightChoices> choices = EditDiskLights(messages_.Window(), {lamps_, duration_ms_});
  // Must be reset before the calls below: UpdateSampleTimer would keep sampling stopped, and
  // RefreshDiskLightDevices would only put the refresh off again.
  dialog_open_ = false;
  if (messages_.IsShuttingDown()) return;
  if (choices) {
    settings_.Change([](AppSettings& settings, const std::vector<DiskLight>& shown, int shown_ms, const auto& chosen,
                        int chosen_ms) { StoreLampsChosen(settings.uiStrings, shown, shown_ms, chosen, chosen_ms); },
                     lamps_, duration_ms_, choices->lamps, choices->durationMs);
  }
  // Runs without choices too, because it leads to OnLampsChanged, which resumes sampling.
  ApplyDiskLightsSettings();
  if (device_refresh_pending_) RefreshDiskLightDevices();
}

}  // namespace zorv::host
