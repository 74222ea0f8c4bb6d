// The self-test's checks, which try the running program on made-up data or load. User-interface thread only.
#pragma once

#include <functional>

#include "host/harness/harness_hooks.h"
#include "host/shell/snapshot_feed.h"
#include "host/shell/table_view.h"

namespace zorv::host {

enum class Verdict {
  kGoOn,    // to whatever comes next, in this same step
  kWait,    // for the next step
  kPassed,  // these two end the run
  kFailed,
};

constexpr Verdict PassedIf(bool passed) { return passed ? Verdict::kPassed : Verdict::kFailed; }

// About ten seconds.
inline constexpr int kMaxHarnessWaits = 30;

// The program under test.
struct HarnessSubject {
  SettingsStore& settings;
  SnapshotFeed& snapshots;
  PageHost& pages;
  TableView& table;
  HarnessHooks hooks;
};

// To be called at each step for as long as it says to wait. There is a snapshot by then, and the check's page is
// current.
std::function<Verdict()> MakeHarnessCheck(HarnessCheck check, HarnessSubject& subject);

}  // namespace zorv::host
