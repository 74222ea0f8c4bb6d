/*
 * Takes a recording from the menu item to the closing message as a state machine held in phase_.
 * Window timers drive the countdown, the frames and the blinking icon; each frame is painted into
 * surface_ and queued in session_, whose thread posts WM_APP_RECORDING_FINISHED as it ends.
 * Stopping only closes the queue, and FinishRecording puts the session away once the encoder is
 * done. StartRecording can also be called directly, which skips the dialog and the countdown.
 */
#include "host/recorder/video/video_recorder.h"

#include <system_error>
#include <utility>

#include "core/model/clock.h"
#include "host/recorder/video/mp4_video_writer.h"
#include "host/recorder/video/recording_dialogs.h"
#include "host/recorder/video/recording_overlays.h"
#include "host/render/controls.h"
#include "host/render/translation.h"
#include "host/shell/command_ids.h"
#include "host/shell/main_window.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

constexpr int kCountdownSeconds = 3;
// Thirty frames a second are 33.3 ms apart, rounded down here. Each frame carries its own time, so
// an uneven timer does not change the speed of the video.
constexpr UINT kCountdownMs = 1000, kFrameMs = 33, kBlinkMs = 500;
constexpr UINT kTrayIconId = 2;
constexpr unsigned kLastFileSuffix = 999;
constexpr RECT kFrame = {0, 0, kVideoWidth, kVideoHeight};

}  // namespace

VideoOutput Mp4FilesInDocuments() {
  return {FlightRecorderFolder, [] { return MakeMp4VideoWriter(); }};
}

std::optional<std::wstring> MakeRecordingFileName(const std::wstring& folder, const std::wstring& stamp) {
  return FirstFreePath(folder, L"ZORV_" + stamp, L".mp4", kLastFileSuffix);
}

VideoRecorder::VideoRecorder(MessageRouter& messages, BackgroundPoll& poll, const SettingsStore& settings,
                             const LiveHistory& history, GraphClock& clock, MenuBar& menus, StatusStrip& strip,
                             PageCanvas& canvas, const RecordableViews& views, VideoOutput output)
    : messages_(messages),
      poll_(poll),
      history_(history),
      canvas_(canvas),
      output_(std::move(output)),
      painter_(settings, history, clock, views),
      controls_(
          strip, [this] { StopRecording(); }, [this] { ShowNewRecordingDialog(); }),
      tray_icon_(messages, kTrayIconId, WM_APP_RECORDING_TRAY_ICON) {
  menus.Add(MenuSlot::kFileRecording, [this](MenuBuilder& menu) { FillMenu(menu); });
  messages.OnCommand(IDM_NEW_RECORDING, [this] { ShowNewRecordingDialog(); });
  messages.AddShortcut(FCONTROL | FSHIFT, 'N', IDM_NEW_RECORDING);
  messages.OnMessage(WM_APP_RECORDING_TRAY_ICON, [this](const Message& message) {
    // The low word of lParam holds the mouse message from the icon; releasing either button stops
    // the recording.
    const UINT event = LOWORD(message.lParam);
    if (event == WM_LBUTTONUP || event == WM_RBUTTONUP) StopRecording();
  });

  messages.OnTimer(IDT_RECORDING_COUNTDOWN, [this] { OnRecordingCountdownTimer(); });
  messages.OnTimer(IDT_RECORDING_FRAME, [this] { RenderRecordingFrame(); });
  messages.OnTimer(IDT_RECORDING_BLINK, [this] {
    // A tick still queued when the recording stops must not bring the removed icon back.
    if (tray_icon_.IsShown()) ShowTrayIcon(!tray_bright_);
  });
  // The first function is true only in kFinishing, which is why both StopRecording and
  // FinishRecording call UpdateBusyAnimationTimer after they change the phase.
  poll.Add(WM_APP_RECORDING_FINISHED, [this] { return phase_ == Phase::kFinishing; }, [this] { FinishRecording(); });
  messages.OnShutdown([this] { StopRecording(); });

  canvas.AddOverlay({[this] { return phase_ == Phase::kCountingDown; },
                     [this](const PaintContext& context, const RECT& bounds) {
                       PaintRecordingCountdown(context, bounds, countdown_);
                     }});
  // Graphs glide in the video even while none is on screen.
  clock.AddView([this] { return phase_ == Phase::kRecording; }, [](bool) {});
}

void VideoRecorder::FillMenu(MenuBuilder& menu) const {
  // The order must follow the Phase enumerators, as the phase is the index.
  constexpr const wchar_t* kLabels[] = {N_(L"New &Video Recording…\tCtrl+Shift+N"), N_(L"Starting Recording…"),
                                        N_(L"Recording…"), N_(L"Finishing Recording…")};  // by Phase
  menu.Add(IDM_NEW_RECORDING, kLabels[static_cast<int>(phase_)], {.enabled = phase_ == Phase::kIdle});
}

void VideoRecorder::ShowNewRecordingDialog() {
  if (phase_ != Phase::kIdle) return;
  if (!IsMediaFoundationInstalled()) return ExplainMissingMediaFoundation(messages_.Window());
  const std::optional<RecordingChoice> choice = AskForRecordingChoice(messages_.Window(), history_.Devices().Rows());
  // The dialog runs its own message loop, so a recording may have been started, or a shutdown
  // begun, by the time it returns.
  if (!choice || phase_ != Phase::kIdle || messages_.IsShuttingDown()) return;
  // Without a timer the countdown would never reach its end, so the recording starts at once.
  if (!messages_.StartTimer(IDT_RECORDING_COUNTDOWN, kCountdownMs)) return StartRecording(*choice, Report::kToUser);
  phase_ = Phase::kCountingDown;
  choice_ = *choice;
  countdown_ = kCountdownSeconds;
  canvas_.Invalidate();
}

// From 3, the ticks leave 2, 1 and 0, so recording starts on the third, about three seconds after
// the dialog. Painting comes later from the message loop, so invalidating first still shows the
// new figure, and the last call clears the plate.
void VideoRecorder::OnRecordingCountdownTimer() {
  canvas_.Invalidate();
  if (--countdown_ > 0) return;
  messages_.StopTimer(IDT_RECORDING_COUNTDOWN);
  // StartRecording refuses any phase but idle, and if it fails the recorder is already back where
  // it should be.
  phase_ = Phase::kIdle;
  StartRecording(choice_, Report::kToUser);
}

void VideoRecorder::StartRecording(RecordingChoice choice, Report report) {
  if (phase_ != Phase::kIdle) return;
  choice_ = choice;
  report_ = report;
  // Everything that can fail comes before the phase changes, so a failure leaves the recorder idle
  // and the last recording's path and result untouched.
  if (const std::optional<std::wstring> failure = OpenSession()) {
    // The surface may already have been allocated when the encoder thread could not be started.
    surface_.Release();
    if (report_ == Report::kToUser) {
      ShowMessageBox(messages_.Window(), *failure, kProductName, MB_ICONWARNING);
    }
    return;
  }

  phase_ = Phase::kRecording;
  start_time_ns_ = core::SteadyNowNs();
  last_path_.clear();
  last_succeeded_ = false;
  controls_.SetRecording(true);
  ShowTrayIcon(true);
  if (!messages_.StartTimer(IDT_RECORDING_FRAME, kFrameMs) || !messages_.StartTimer(IDT_RECORDING_BLINK, kBlinkMs)) {
    // If either timer is refused, the ordinary stop closes the session before a frame was queued.
    // The encoder then ends by itself, and its finished message clears up without a message box.
    report_ = Report::kSilently;
    StopRecording();
  }
}

// The session comes last, because its constructor starts the thread that opens the file; a failure
// in an earlier step leaves no video file behind.
std::optional<std::wstring> VideoRecorder::OpenSession() {
  const auto cannot_start = [](const std::wstring& reason) {
    return TranslateText(L"ZORV could not start the recording.") + L"\n\n" + reason;
  };
  const std::wstring folder = output_.folder();
  if (folder.empty()) return cannot_start(TranslateText(L"Windows could not tell where your Documents folder is."));
  if (!CreateRecordingsFolder(folder)) {
    return cannot_start(FormatPlaceholders(L"The folder %1 could not be created.", {folder}));
  }
  const std::optional<std::wstring> path = MakeRecordingFileName(folder, output_.stamp());
  if (!path) {
    return cannot_start(FormatPlaceholders(
        L"Every name for a recording of this minute is already taken in %1. Try again in a minute.", {folder}));
  }
  if (!surface_.Ensure(kVideoWidth, kVideoHeight)) {
    return cannot_start(TranslateText(L"Windows could not provide the memory to draw its frames in."));
  }
  try {
    session_.emplace(*path, output_.makeWriter(),
                     [window = messages_.Window()] { PostMessageW(window, WM_APP_RECORDING_FINISHED, 0, 0); });
  } catch (const std::system_error&) {
    return TranslateText(L"ZORV could not start the video encoder worker.");
  }
  return std::nullopt;
}

void VideoRecorder::RenderRecordingFrame() {
  if (phase_ != Phase::kRecording) return;
  // Still in the recording phase, so the encoder has ended by itself; no further frame is painted
  // for it.
  if (session_->IsFinished()) return FinishRecording();

  const PaintContext context{surface_.Dc(), WindowDpi(messages_.Window())};
  painter_.Paint(context, kFrame, choice_.view);
  // Taken after painting. The timestamp counts from the start of the recording but the clock in
  // the strip from the first queued frame, so the two can differ slightly.
  const std::int64_t now = core::SteadyNowNs();
  if (choice_.showTimestamp) PaintRecordingTimestamp(context, kFrame, now - start_time_ns_);
  // A dropped frame is not retried; the next one carries a later time, and the clock moves on
  // regardless.
  session_->QueueFrame(surface_.Pixels(), now);
  if (const std::optional<std::int64_t> first = session_->FirstFrameTime()) controls_.SetElapsed(now - *first);
}

void VideoRecorder::ShowTrayIcon(bool bright) {
  tray_bright_ = bright;
  tray_icon_.Show(MakeRecordingTrayIcon(bright), TranslateText(L"ZORV is recording - click to stop"));
}

// Safe to repeat, since only the first call finds the recording phase. The session is kept, as its
// thread is still writing queued frames.
void VideoRecorder::StopRecording() {
  if (phase_ != Phase::kRecording) return;
  phase_ = Phase::kFinishing;
  session_->Close();
  messages_.StopTimer(IDT_RECORDING_FRAME);
  messages_.StopTimer(IDT_RECORDING_BLINK);
  tray_icon_.Remove();
  controls_.SetRecording(false);
  poll_.UpdateBusyAnimationTimer();
}

void VideoRecorder::FinishRecording() {
  // A finished message can arrive after a frame tick has already done this work. It then finds no
  // session, or a newer one that is still encoding, and does nothing.
  if (!session_ || !session_->IsFinished()) return;
  StopRecording();  // for an encoder that has failed

  // All is put away before the message box, whose loop delivers this message again.
  const std::wstring path = session_->Path();
  const bool succeeded = session_->Succeeded();
  const bool kept_file = session_->KeepsAFile();
  last_path_ = path;
  last_succeeded_ = succeeded;
  // Joins the encoder thread, which has already settled its state and has at most its callback
  // left to complete.
  session_.reset();
  surface_.Release();
  painter_.ReleaseFrameState();
  phase_ = Phase::kIdle;
  poll_.UpdateBusyAnimationTimer();
  if (report_ == Report::kToUser && !messages_.IsShuttingDown()) {
    using enum RecordingOutcome;
    ShowRecordingResult(messages_.Window(), path, succeeded ? kSaved : kept_file ? kPartialFile : kNoFile);
  }
}

}  // namespace zorv::host
