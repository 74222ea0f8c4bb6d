/*
 * Takes the running program through its requested scenario from a repeating timer. A step calls
 * the phases in a fixed order until one of them waits, passes or fails, so progress is kept in the
 * runner's counters and flags, not on the call stack. Start has to come first, since it stores the
 * hooks, applies the options and starts the timer whose handler the constructor registered. The
 * first snapshot gives a baseline sequence, against which later phases measure whether fresh data
 * has come in. A run that records ends with the verdict on its video, and another ends with the
 * final look at layout, click and capture.
 */
#include "host/harness/harness_runner.h"

#include <dwmapi.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "host/harness/window_capture.h"
#include "host/pages/system_info/system_info_tree.h"
#include "host/render/rect.h"
#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/shell/control_ids.h"
#include "platform/environment.h"

namespace zorv::host {
namespace {

constexpr UINT kStepMs = 350;
constexpr int kNewerSnapshotsNeeded = 2;
// At 350 ms a step, 60 waits give a page about 21 seconds to settle before the run goes on without
// it.
constexpr int kMaxPageDataWaits = 60;
constexpr int kSettleSteps = 2;
constexpr std::uintmax_t kEmptyVideoBytes = 4096;
constexpr int kToolbarButtons[] = {IDC_REFRESH, IDC_PAGE_ACTION, IDC_RUN_NEW_TASK, IDC_PROCESS_VIEW};

// RDW_UPDATENOW has the painting done before the call returns, so a capture that follows finds
// fresh pixels. RedrawWindow would take a null window for the desktop, hence the test.
void RedrawNow(HWND window, UINT scope) {
  if (window) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | scope);
}

bool ToolbarFits(HWND window) {
  const RECT client = ClientRect(window);
  // A button lies inside the client area exactly when joining the two leaves the client area
  // unchanged. With a client width of 800, a button from 780 to 820 widens the union to 820 and
  // fails. Hidden buttons do not count.
  return std::ranges::all_of(kToolbarButtons, [&](int id) {
    const HWND button = GetDlgItem(window, id);
    if (!IsWindowVisible(button)) return true;
    RECT rect{};
    if (!GetWindowRect(button, &rect)) return false;
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return Union(rect, client) == client;
  });
}

bool HoldsVideo(const std::wstring& file) {
  std::error_code error;
  // On failure file_size returns the largest possible value, which would pass the comparison, so
  // the error code has to be tested as well.
  return std::filesystem::file_size(file, error) > kEmptyVideoBytes && !error;
}

std::wstring ScanFolder(const std::wstring& asked) {
  const std::wstring folder = asked.empty() ? platform::ProgramFolder() : asked;
  return folder.empty() ? L"C:\\" : folder;
}

}  // namespace

HarnessRunner::HarnessRunner(HarnessOptions options, MessageRouter& messages, SettingsStore& settings,
                             SnapshotFeed& snapshots, PageHost& pages, TableView& table, StatusStrip& strip)
    : options_(std::move(options)), messages_(messages), strip_(strip), subject_{settings, snapshots, pages, table} {
  messages.OnTimer(IDT_HARNESS_STEP, [this] { RunHarnessStep(); });
}

void HarnessRunner::Start(HarnessHooks hooks) {
  subject_.hooks = std::move(hooks);
  // The hooks must be stored by now, because ApplyOptions calls them. Its result is only kept
  // here; CheckArguments turns it into a failure on the first step.
  options_applied_ = ApplyOptions();
  if (!options_.checks.empty()) check_ = MakeHarnessCheck(*options_.checks.begin(), subject_);
  if (options_.active) messages_.StartTimer(IDT_HARNESS_STEP, kStepMs);
}

bool HarnessRunner::ApplyOptions() {
  const HarnessHooks& hooks = subject_.hooks;
  subject_.settings.Override([this](AppSettings& settings) {
    settings.theme = options_.theme.value_or(settings.theme);
    if (options_.displayMode) settings.Write(ui::kDisplayMode, *options_.displayMode);
  });
  // These features store what they are told: the popout its size, and the scan its target.
  if (options_.popoutRequested || options_.scanPath) subject_.settings.TreatChangesAsOverrides();

  const auto& skin = options_.popoutSkin;
  if (skin && !(hooks.popoutSkinExists && hooks.popoutSkinExists(*skin))) NotePopoutSkinMissing(options_);
  // The hook is required only when the options depart from one GPU and no simulated health, so a
  // run without them does not fail for lacking it.
  if (options_.simulatedGpuCount > 1 || options_.simulatedProviderHealth != HealthOption::kOff) {
    if (!hooks.simulateDevices) return false;
    hooks.simulateDevices(options_.simulatedGpuCount, options_.simulatedProviderHealth);
  }
  if (options_.device || options_.cpuGraph || options_.gpuGraph || options_.showKernelTimes.has_value()) {
    if (!hooks.setUpPerformancePage) return false;
    hooks.setUpPerformancePage(options_);
  }
  return true;
}

// Every step starts from the top; a phase that has done its work lets the step through.
void HarnessRunner::RunHarnessStep() {
  static constexpr Verdict (HarnessRunner::* kPhases[])() = {
      &HarnessRunner::CheckArguments, &HarnessRunner::AwaitFirstSnapshot, &HarnessRunner::ShowPopout,
      &HarnessRunner::HoldRefresh,    &HarnessRunner::VisitPages,         &HarnessRunner::AwaitNewerSnapshots,
      &HarnessRunner::AwaitPageData,  &HarnessRunner::RunCheck,           &HarnessRunner::Settle,
      &HarnessRunner::Record,         &HarnessRunner::AwaitStatusItem,    &HarnessRunner::FinalCheck};
  try {
    for (const auto phase : kPhases) {
      const Verdict verdict = (this->*phase)();
      if (verdict == Verdict::kWait) return;
      // Phases that let the step through run on within the same tick, so one tick can complete
      // several of them.
      if (verdict != Verdict::kGoOn) return FinishHarness(verdict == Verdict::kPassed);
    }
  } catch (const std::exception&) {
    FinishHarness(false);  // the window procedure would swallow it, and the run would pass
  }
}

void HarnessRunner::FinishHarness(bool passed) {
  messages_.StopTimer(IDT_HARNESS_STEP);
  messages_.Quit(passed ? 0 : 1);
}

Verdict HarnessRunner::CheckArguments() {
  if (options_.error) {
    OutputDebugStringW((L"zorv: unrecognized harness argument: " + options_.error->Text() + L'\n').c_str());
  }
  return options_applied_ && !options_.error ? Verdict::kGoOn : Verdict::kFailed;
}

Verdict HarnessRunner::AwaitFirstSnapshot() {
  const core::SharedSnapshot& snapshot = subject_.snapshots.LatestSnapshot();
  // The count is shared with AwaitNewerSnapshots, so waits spent here shorten the time left there.
  if (!snapshot) return ++snapshot_waits_ < kMaxHarnessWaits ? Verdict::kWait : Verdict::kFailed;
  // Set once. If it moved with each step, no snapshot could ever be newer than it by the needed
  // distance.
  if (!baseline_sequence_) baseline_sequence_ = snapshot->sequence;
  return Verdict::kGoOn;
}

// Also when the user's own popout is open already, since that has the user's skin and size.
Verdict HarnessRunner::ShowPopout() {
  if (!options_.popoutRequested || popout_shown_) return Verdict::kGoOn;
  if (!subject_.hooks.popoutWindow) return Verdict::kFailed;
  subject_.settings.Override([this](AppSettings& settings) {
    if (options_.popoutSkin) settings.SetUiString(ui::kPopoutSkin, *options_.popoutSkin);
    settings.Write(ui::kPopoutMode, PopoutMode::kNormal);
  });
  // Without a window yet, popout_shown_ stays false and the next step tries again, while the run
  // goes on meanwhile.
  if (const HWND popout = subject_.hooks.popoutWindow()) {
    const int dpi = WindowDpi(popout);
    SetWindowPos(popout, nullptr, 0, 0, ScaleForDpi(options_.popoutWidth, dpi), ScaleForDpi(options_.popoutHeight, dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    popout_shown_ = true;
  }
  return Verdict::kGoOn;
}

Verdict HarnessRunner::HoldRefresh() {
  // Only the first pass holds the refresh and waits. Later passes release it once enough newer
  // snapshots have arrived in spite of the hold. If they never arrive, refresh_released_ stays
  // false and FinalCheck fails the run.
  if (!std::exchange(refresh_held_, true)) {
    subject_.snapshots.SetRefreshHeld(true);
    return Verdict::kWait;
  }
  if (!refresh_released_ && HasNewerSnapshots()) {
    subject_.snapshots.SetRefreshHeld(false);
    refresh_released_ = true;
  }
  return Verdict::kGoOn;
}

Verdict HarnessRunner::VisitPages() {
  if (pages_visited_ == (options_.cyclePages ? kPageCount : 1)) return Verdict::kGoOn;
  PageHost& pages = subject_.pages;
  // When cycling, the count of visited pages doubles as the index of the next one, so the third
  // visit selects page 2. Each visit ends the step, which gives the page a tick before the next is
  // selected.
  pages.SelectPage(options_.cyclePages ? static_cast<PageIndex>(pages_visited_)
                                       : options_.page.value_or(pages.CurrentPage()));
  ++pages_visited_;
  if (options_.scanPath && !options_.cyclePages) {
    if (!subject_.hooks.scanDiskSpace) return Verdict::kFailed;
    subject_.hooks.scanDiskSpace(ScanFolder(*options_.scanPath));
  }
  RedrawNow(messages_.Window(), RDW_ALLCHILDREN);
  // The flag only ever goes from true to false, so one page with unmeasured columns fails the
  // whole cycle.
  columns_ok_ = columns_ok_ && subject_.table.ListColumnsMeasured();
  return AskForSample();
}

// Rates and graphs need more than one sample.
Verdict HarnessRunner::AwaitNewerSnapshots() {
  // Running out of waits is no failure here, unlike in AwaitFirstSnapshot.
  if (HasNewerSnapshots() || snapshot_waits_ >= kMaxHarnessWaits) return Verdict::kGoOn;
  ++snapshot_waits_;
  return AskForSample();
}

Verdict HarnessRunner::AwaitPageData() {
  const IPage* page = subject_.pages.Current();
  if (!page || page->IsSettled() || page_data_waits_ >= kMaxPageDataWaits) return Verdict::kGoOn;
  ++page_data_waits_;
  return Verdict::kWait;
}

Verdict HarnessRunner::RunCheck() {
  const Verdict verdict = check_ ? check_() : Verdict::kGoOn;
  if (verdict == Verdict::kGoOn) check_ = nullptr;
  return verdict;
}

Verdict HarnessRunner::Settle() {
  if (settle_steps_ == kSettleSteps) return Verdict::kGoOn;
  // The redraw happens on the first of two waiting steps, which leaves about 700 ms before the
  // next phase looks at the window.
  if (settle_steps_++ == 0) {
    RedrawNow(GetDlgItem(messages_.Window(), IDC_SIDEBAR), RDW_FRAME);
    RedrawNow(messages_.Window(), RDW_ALLCHILDREN);
    DwmFlush();
  }
  return Verdict::kWait;
}

Verdict HarnessRunner::Record() {
  using Phase = RecordingProgress::Phase;
  if (!options_.recordTarget) return Verdict::kGoOn;
  const HarnessHooks& hooks = subject_.hooks;
  if (!hooks.startRecording || !hooks.stopRecording || !hooks.recordingProgress) return Verdict::kFailed;

  // The first pass starts the recording and later ones poll it. Since the start tick is set by
  // then, an idle phase means that the recording has ended, and the run ends with it.
  if (!recording_start_tick_) {
    hooks.startRecording(*options_.recordTarget, options_.recordTimestamp);
    if (hooks.recordingProgress().phase != Phase::kRecording) return Verdict::kFailed;
    recording_start_tick_ = GetTickCount64();
    CaptureWindowToPng(options_.capturePath, messages_.Window());  // a by-product, which does not count
    return Verdict::kWait;
  }

  const RecordingProgress progress = hooks.recordingProgress();
  if (progress.phase == Phase::kIdle) return PassedIf(progress.succeeded && HoldsVideo(progress.file));
  if (progress.phase == Phase::kRecording) {
    // The ULL makes the product 64 bits wide like the tick difference; 5 seconds become 5000 ms.
    if (GetTickCount64() - *recording_start_tick_ < options_.recordSeconds * 1000ULL) return AskForSample();
    hooks.stopRecording();
  }
  return Verdict::kWait;
}

Verdict HarnessRunner::AwaitStatusItem() {
  if (!options_.clickStatus || strip_.StatusItemRect(*options_.clickStatus)) return Verdict::kGoOn;
  return status_item_waits_++ < kMaxHarnessWaits ? AskForSample() : Verdict::kFailed;
}

Verdict HarnessRunner::FinalCheck() {
  // The order matters: the click comes before the capture, so the picture shows its result, and a
  // failed condition skips those after it.
  return PassedIf(columns_ok_ && subject_.table.ListColumnsMeasured() && refresh_released_ &&
                  ToolbarFits(messages_.Window()) &&
                  (!options_.clickStatus || SimulateStatusClick(*options_.clickStatus)) &&
                  (options_.capturePath.empty() || Capture()));
}

Verdict HarnessRunner::AskForSample() {
  subject_.snapshots.RequestRefreshNow();
  return Verdict::kWait;
}

bool HarnessRunner::HasNewerSnapshots() const {
  // Needs a snapshot, which AwaitFirstSnapshot has made sure of earlier in the step. With a
  // baseline of 7, sequence 9 is the first that counts.
  return subject_.snapshots.LatestSnapshot()->sequence >= baseline_sequence_.value_or(0) + kNewerSnapshotsNeeded;
}

bool HarnessRunner::SimulateStatusClick(StatusItem item) {
  const POINT center = Center(strip_.StatusItemRect(item).value_or(RECT{}));
  // SendMessageW returns only after the strip has handled the click, so the page can be examined
  // right away.
  SendMessageW(strip_.Window(), WM_LBUTTONUP, 0, MAKELPARAM(center.x, center.y));
  RedrawNow(messages_.Window(), RDW_ALLCHILDREN);  // a capture may follow at once
  if (item == StatusItem::kIpAddress) return subject_.pages.CurrentPage() == PageIndex::kPerformance;
  // The page must open where the issues are explained, not on its first section.
  const std::wstring providers = std::wstring(L"category/") + kProvidersSection + L"/";
  const std::span<const DisplayRow> rows = subject_.table.Rows();
  return subject_.pages.CurrentPage() == PageIndex::kSystemInfo && !rows.empty() &&
         rows.front().key.starts_with(providers);
}

bool HarnessRunner::Capture() {
  // The hook can be called untested, because ShowPopout has already failed a run that asks for a
  // popout without it.
  const HWND popout = options_.popoutRequested ? subject_.hooks.popoutWindow() : nullptr;
  RedrawNow(popout, RDW_FRAME);
  return CaptureWindowToPng(options_.capturePath, popout ? popout : messages_.Window());
}

}  // namespace zorv::host
