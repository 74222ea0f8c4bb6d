// The real shell in a real window, inside the test's own process, with the made-up machine as its source and settings
// that are never saved. Use it with `USES zorv_test_shell`.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "host/render/gdi.h"
#include "host/shell/background_poll.h"
#include "host/shell/main_window.h"
#include "host/shell/page_canvas.h"
#include "host/shell/side_list.h"
#include "host/shell/table_view.h"

namespace zorv::tests {

class FullMachineSource final : public core::ISnapshotSource {
 public:
  std::shared_ptr<core::SystemSnapshot> Collect(const core::SampleRequest& request) override;
  void ResetSamplingState() override {}
};

// Make the pages after it, and call Close before they go. Nothing is sampled until `snapshots.Start()`.
struct TestShell {
  ~TestShell() { Close(); }

  void Show(host::PageIndex page, SIZE client_size = {1000, 640}) { window.Show(page, SW_SHOW, client_size); }
  void Close();

  // Dispatches messages until the condition holds; false when ten seconds pass first.
  static bool PumpUntil(const std::function<bool()>& condition);

  host::GdiplusRuntime gdiplus;
  FullMachineSource source;
  host::SettingsStore settings{L""};
  host::MessageRouter messages{host::CreateMainWindow(), [] {}};
  host::BackgroundPoll poll{messages};
  host::SnapshotFeed snapshots{messages, settings, source};
  host::Animator animator{messages, settings};
  host::PageHost pages{messages, snapshots};
  host::MenuBar menus{messages};
  host::StatusStrip strip{messages, snapshots};
  host::MainWindow window{messages, settings, pages, menus, strip};
  host::SideList sideList{messages, pages};
  host::PageCanvas canvas{messages, settings, pages, animator};
  host::TableView table{messages, pages, animator, menus};
};

}  // namespace zorv::tests
