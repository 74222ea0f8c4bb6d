/*
 * Runs the disk lamps in a test shell with a made-up list of disks and counters that keep rising.
 * The constructor waits for the first listing, after which the tests hide windows, work the
 * settings dialog, announce device changes and click or press keys. The fixture is also the
 * navigator, so it records what a lamp opens. Listing shares the third disk's volume with the test
 * and takes a mutex for it.
 */
#include "host/diskspace/lights/disk_lights.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <dbt.h>

#include <atomic>

#include "core/model/system_snapshot.h"
#include "host/diskspace/lights/disk_lights_dialog.h"
#include "host/render/text.h"
#include "host/shell/command_ids.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

struct BusyDisks final : DiskLightSource {
  std::optional<DiskByteCounters> ReadCounters(std::span<const std::wstring>) override {
    // Every read adds a million written bytes and none read, so a sampled lamp sees its counter
    // move each time.
    return DiskByteCounters{0, written += 1'000'000};
  }
  void Forget(const std::wstring&) override {}

  std::uint64_t written = 0;
};

class DiskLightsTest : public testing::Test, IDeviceNavigator {
 protected:
  DiskLightsTest() {
    shell_.Show(PageIndex::kSummary);
    shell_.PumpUntil([this] { return !lights_.Lamps().empty(); });
  }
  ~DiskLightsTest() override { shell_.Close(); }

  void OpenDevice(const core::SeriesKey& device) override { opened_ = device.key; }
  void OpenDeviceOfKind(core::DeviceKind) override { opened_ = "any"; }

  std::vector<PhysicalDiskInfo> Enumerate() {
    // The count lets a test see how many listings a burst of device changes caused.
    ++enumerations_;
    const std::scoped_lock lock(mutex_);
    return {{0, L"First", "a", {L"one\\"}}, {1, L"Second", "b", {L"two\\"}}, {2, L"Third", "c", {third_volume_}}};
  }

  // Gives the third disk a blue lamp, moves it up, and chooses the longest duration.
  void EditInDialog(int closing_button) {
    // The dialog blocks the command that opens it, so the edit runs from a timer started
    // beforehand, which ticks until the dialog's list exists.
    shell_.messages.OnTimer(IDT_HARNESS_STEP, [this, closing_button] {
      const HWND dialog = FindWindowW(nullptr, L"Disk Lights"), list = GetDlgItem(dialog, IDC_DISK_LIGHTS_LIST);
      if (!list) return;
      // The timer is stopped before the messages are sent, so the edit is made only once.
      shell_.messages.StopTimer(IDT_HARNESS_STEP);
      ListView_SetCheckState(list, 2, TRUE);
      ListView_SetItemState(list, 2, LVIS_SELECTED, LVIS_SELECTED);
      for (const int id : {IDC_DISK_LIGHTS_COLOR, IDC_DISK_LIGHTS_DURATION}) {
        // Setting the selection by message raises no change notification, so the next line sends
        // it. Entry 4 is blue among the colours and 100 ms among the durations.
        SendDlgItemMessageW(dialog, id, CB_SETCURSEL, 4, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
      }
      SendMessageW(dialog, WM_COMMAND, IDC_DISK_LIGHTS_UP, 0);
      SendMessageW(dialog, WM_COMMAND, closing_button, 0);
    });
    shell_.messages.StartTimer(IDT_HARNESS_STEP, 20);
    shell_.messages.RunCommand(IDM_DISK_LIGHT_SETTINGS);
  }

  std::string Stored(std::string_view key) const { return shell_.settings->GetUiString(key); }
  bool IsSampling() const { return shell_.messages.IsTimerRunning(IDT_DISK_LIGHTS_SAMPLE); }

  tests::TestShell shell_;
  std::string opened_;
  std::mutex mutex_;
  std::wstring third_volume_ = L"three\\";
  std::atomic<int> enumerations_ = 0;
  // Declared last, the lamps are destroyed before the shell and the members that the listing uses.
  DiskLights lights_{shell_.messages, shell_.poll,
                     shell_.settings, shell_.snapshots,
                     shell_.menus,    shell_.strip,
                     *this,           {std::make_unique<BusyDisks>(), [this] { return Enumerate(); }, GetTickCount64}};
};

TEST_F(DiskLightsTest, TheFirstDiskFlashesForAsLongAsItCanBeSeen) {
  // One lamp takes 18 pixels at 96 dpi, so 36 at 192.
  EXPECT_EQ(lights_.Width(192), 36);
  ASSERT_TRUE(shell_.PumpUntil([this] { return lights_.Lamps()[0].IsLit() && lights_.Lamps()[0].writeRate > 0; }));
  EXPECT_TRUE(lights_.Tooltips({0, 0, 18, 24}, 96).at(0).text().starts_with(L"First\r\nRead: 0 B/sec   Write: "));
  // The second disk has no lamp yet, so it has never been sampled.
  EXPECT_FALSE(lights_.Lamps()[1].previous);

  shell_.settings.SetFlag(ui::kStatusBarVisible, false);
  EXPECT_FALSE(IsSampling());
  // Sampling has stopped, yet a lamp that is lit must still run out and go dark.
  EXPECT_TRUE(shell_.PumpUntil([this] { return !lights_.Lamps()[0].IsLit(); }));
  shell_.settings.SetFlag(ui::kStatusBarVisible, true);
  for (const int command : {SW_MINIMIZE, SW_RESTORE, SW_HIDE, SW_SHOW}) {
    ShowWindow(shell_.messages.Window(), command);
    // Samples are taken only while the window is shown and not minimised.
    EXPECT_EQ(IsSampling(), command == SW_RESTORE || command == SW_SHOW) << command;
  }
}

TEST_F(DiskLightsTest, TheDialogChangesNothingUntilItIsConfirmed) {
  EditInDialog(IDCANCEL);
  EXPECT_EQ(lights_.Lamps()[1].disk.id, "b");
  EXPECT_EQ(Stored("diskLights.monitored"), "a");

  EditInDialog(IDOK);
  // `c` was third and moved up one place, past `b`, which has no lamp.
  EXPECT_EQ(lights_.Lamps()[1].disk.id, "c");
  EXPECT_EQ(Stored("diskLights.monitored"), "a,c");
  EXPECT_EQ(Stored("diskLights.order"), "a,c,b");
  EXPECT_EQ(Stored("diskLights.colors"), "a=red,b=red,c=blue");
  EXPECT_EQ(Stored("diskLights.durationMs"), "100");
  EXPECT_TRUE(IsSampling());
}

TEST_F(DiskLightsTest, DeviceChangesCauseOneListingAndAClickOrTheKeyboardOpensTheLampsDisk) {
  shell_.snapshots.Start();
  ASSERT_TRUE(shell_.PumpUntil([this] { return shell_.snapshots.DisplaySnapshot() != nullptr; }));
  std::string key;
  for (const core::DeviceSnapshot& device : shell_.snapshots.DisplaySnapshot()->devices) {
    // The third disk borrows the key of a real storage device, so its lamp has a device page to
    // open.
    if (device.series.kind == core::DeviceKind::kStorage) key = device.series.key;
  }
  std::wstring volume = Utf8ToWide(key);
  // Upper case makes the volume differ from the key in case alone; the lamp must still find the
  // device, and opens it by the original key.
  CharUpperW(volume.data());
  {
    const std::scoped_lock lock(mutex_);
    // The lock keeps a listing that may be running from reading the text while it changes.
    third_volume_ = volume;
  }
  for (int i = 0; i < 3; ++i) SendMessageW(shell_.messages.Window(), WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
  ASSERT_TRUE(shell_.PumpUntil([&] { return lights_.MonitorLampOfVolume(volume) != nullptr; }));
  // The first listing came at the start, and the three changes together caused only one more.
  EXPECT_EQ(enumerations_, 2);

  // The strip from 100 to 136 holds two lamps of 18 pixels. 135 falls on the second, the third
  // disk's, and 117 on the first, whose volume matches no device and so opens the kind.
  lights_.Click({135, 5}, {100, 0, 136, 24});
  EXPECT_EQ(opened_, key);
  lights_.Click({117, 5}, {100, 0, 136, 24});
  EXPECT_EQ(opened_, "any");

  // The lamps come last in the strip, after any of its links.
  const HWND strip = shell_.strip.Window();
  const auto press = [strip](WPARAM key) { SendMessageW(strip, WM_KEYDOWN, key, 0); };
  SetFocus(strip);
  // Left from the fresh focus reaches the last item, which is the third disk's lamp.
  press(VK_LEFT);
  press(VK_RETURN);
  EXPECT_EQ(opened_, key);
  press(VK_LEFT);
  press(VK_SPACE);
  EXPECT_EQ(opened_, "any");
}

}  // namespace
}  // namespace zorv::host
