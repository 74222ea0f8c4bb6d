// The self-test: a timer takes the running program through what the command line asks, one step at a time, and then
// closes it with exit code 0 or 1. It never shows a message. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "host/harness/harness_checks.h"
#include "host/harness/harness_options.h"
#include "host/shell/message_router.h"
#include "host/shell/status_strip.h"

namespace zorv::host {

class HarnessRunner {
 public:
  HarnessRunner(HarnessOptions options, MessageRouter& messages, SettingsStore& settings, SnapshotFeed& snapshots,
                PageHost& pages, TableView& table, StatusStrip& strip);

  // Before the window is shown. Applies the options, and starts stepping if they ask for a self-test.
  void Start(HarnessHooks hooks);

 private:
  // False when an option needs a hook that is absent.
  bool ApplyOptions();
  void RunHarnessStep();
  void FinishHarness(bool passed);

  // The phases, in their order.
  Verdict CheckArguments();
  Verdict AwaitFirstSnapshot();
  Verdict ShowPopout();
  Verdict HoldRefresh();
  Verdict VisitPages();
  Verdict AwaitNewerSnapshots();
  Verdict AwaitPageData();
  Verdict RunCheck();
  Verdict Settle();
  Verdict Record();
  Verdict AwaitStatusItem();
  Verdict FinalCheck();

  Verdict AskForSample();
  bool HasNewerSnapshots() const;
  bool SimulateStatusClick(StatusItem item);
  bool Capture();

  HarnessOptions options_;
  MessageRouter& messages_;
  StatusStrip& strip_;
  HarnessSubject subject_;
  std::function<Verdict()> check_;  // empty once it has let the run go on

  bool options_applied_ = false;
  std::optional<std::uint64_t> baseline_sequence_;
  std::optional<std::uint64_t> recording_start_tick_;
  int pages_visited_ = 0;
  int snapshot_waits_ = 0;
  int page_data_waits_ = 0;
  int status_item_waits_ = 0;
  int settle_steps_ = 0;
  bool popout_shown_ = false;
  bool columns_ok_ = true;
  bool refresh_held_ = false;
  bool refresh_released_ = false;
};

}  // namespace zorv::host
