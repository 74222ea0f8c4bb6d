// Records a view as a video: the menu item, the countdown, the frames, the blinking icon and the final word.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/recorder/recordings_folder.h"
#include "host/recorder/video/frame_painter.h"
#include "host/recorder/video/recording_controls.h"
#include "host/recorder/video/recording_session.h"
#include "host/shell/background_poll.h"
#include "host/shell/menu_bar.h"
#include "host/shell/notification_icon.h"
#include "host/shell/page_canvas.h"

namespace zorv::host {

struct VideoOutput {
  FolderSource folder;
  std::function<std::unique_ptr<IVideoWriter>()> makeWriter;
  std::function<std::wstring()> stamp = TraceFileStamp;  // of the minute, which names the file
};

VideoOutput Mp4FilesInDocuments();

// Nothing when every name of this minute is taken.
std::optional<std::wstring> MakeRecordingFileName(const std::wstring& folder, const std::wstring& stamp);

class VideoRecorder {
 public:
  enum class Phase { kIdle, kCountingDown, kRecording, kFinishing };
  enum class Report { kToUser, kSilently };

  VideoRecorder(MessageRouter& messages, BackgroundPoll& poll, const SettingsStore& settings,
                const LiveHistory& history, GraphClock& clock, MenuBar& menus, StatusStrip& strip, PageCanvas& canvas,
                const RecordableViews& views, VideoOutput output = Mp4FilesInDocuments());

  // At once, without the dialog and the countdown. `report` is how its end is told, also when it fails.
  void StartRecording(RecordingChoice choice, Report report);
  void StopRecording();

  Phase CurrentPhase() const { return phase_; }
  // Of the last recording, also of one that failed to finish; empty while one runs.
  const std::wstring& LastRecordingPath() const { return last_path_; }
  bool LastRecordingSucceeded() const { return last_succeeded_; }

 private:
  void FillMenu(MenuBuilder& menu) const;
  void ShowNewRecordingDialog();
  void OnRecordingCountdownTimer();
  // Nothing when it opened; otherwise why not, in the user's words.
  std::optional<std::wstring> OpenSession();
  void RenderRecordingFrame();
  void ShowTrayIcon(bool bright);
  void FinishRecording();

  MessageRouter& messages_;
  BackgroundPoll& poll_;
  const LiveHistory& history_;
  PageCanvas& canvas_;
  const VideoOutput output_;
  const RecordingFramePainter painter_;
  RecordingControls controls_;
  NotificationIcon tray_icon_;

  Phase phase_ = Phase::kIdle;
  RecordingChoice choice_;
  Report report_ = Report::kToUser;
  int countdown_ = 0;
  bool tray_bright_ = false;
  std::int64_t start_time_ns_ = 0;
  DibSurface surface_;
  std::optional<RecordingSession> session_;  // while recording and finishing
  std::wstring last_path_;
  bool last_succeeded_ = false;
};

}  // namespace zorv::host
