// The window that shows one process in detail. Its figures follow the snapshots; its command line, environment and
// open resources are read by a worker, once for each opening or Refresh. User-interface thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/render/dialog.h"
#include "host/shell/background_poll.h"
#include "host/shell/latest_result.h"
#include "host/shell/page_host.h"
#include "host/shell/process_links.h"
#include "host/tools/inspector/inspector_list.h"

namespace zorv::host {

class ProcessInspector final : public IProcessInspector {
 public:
  // Runs on the worker, and may block.
  using DetailsReader = std::function<core::ProcessOpenResources(const core::ProcessKey&)>;

  ProcessInspector(MessageRouter& messages, BackgroundPoll& poll, SettingsStore& settings, SnapshotFeed& snapshots,
                   PageHost& pages, IProcessIcons& icons, DetailsReader read_details);

  // There is one window, which turns to the process that was asked for last.
  bool OpenProcessInspector(const core::ProcessKey& process) override;

  HWND Window() const { return dialog_ ? dialog_->Window() : nullptr; }

 private:
  void CreateInspectorDialog();
  MessageResult HandleMessage(const Message& message);
  void Layout(const RECT& client, int dpi);
  void UseMonospacedFont(int dpi);
  void TranslateLists();
  void Restyle();

  void Reload();
  void UpdateProcessInspector();
  void TakeIcon(HICON lent);
  void ShowProperties();

  void StartOpenResourcesQuery();
  void TakeProcessInspectorResources();
  void ShowProcessDetails();
  void FillEnvironmentList();
  void CopyEnvironmentRows() const;

  MessageRouter& messages_;
  BackgroundPoll& poll_;
  SettingsStore& settings_;
  SnapshotFeed& snapshots_;
  IProcessIcons& icons_;
  const DetailsReader read_details_;

  core::ProcessKey key_;
  std::wstring name_;      // as last seen
  InspectorRows figures_;  // likewise
  // Nothing while it is being read, and when the process went before that was done.
  std::optional<core::ProcessOpenResources> details_;
  InspectorRows resources_;

  HICON lent_icon_ = nullptr;  // only ever compared: the cache may have destroyed it
  platform::OwnedIcon icon_;
  platform::OwnedFont monospaced_;
  int monospaced_dpi_ = 0;
  InspectorList properties_, environment_;
  std::optional<Dialog> dialog_;
  LatestResult<core::ProcessOpenResources> query_;
};

}  // namespace zorv::host
