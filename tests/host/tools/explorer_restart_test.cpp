#include "host/tools/explorer_restart.h"

#include <gtest/gtest.h>

#include <atomic>

#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

using namespace std::chrono_literals;
using enum ExplorerRestartOutcome;

const core::ProcessKey kOldShell{40, 1}, kNewShell{40, 2};

struct Scenario {
  bool canEnd = true;
  bool canStart = true;
  std::chrono::milliseconds returnsAt = 1h;
};

struct ScriptedShell final : IDesktopShell {
  explicit ScriptedShell(const Scenario& script) : scenario(script) {}

  // The window of an ended shell lingers.
  std::optional<core::ProcessKey> ReadShellIdentity() override {
    if (now >= scenario.returnsAt) return kNewShell;
    return !scenario.canEnd || now < 500ms ? std::optional(kOldShell) : std::nullopt;
  }
  std::vector<core::ProcessKey> EndSessionExplorers(const std::stop_token&) override {
    ++endings;
    return scenario.canEnd ? std::vector{kOldShell} : std::vector<core::ProcessKey>{};
  }
  bool StartExplorer() override {
    ++starts;
    return scenario.canStart;
  }
  void Pause(std::chrono::milliseconds time) override { now += time; }

  Scenario scenario;
  std::chrono::milliseconds now{};
  std::atomic<int> endings = 0, starts = 0;
};

TEST(ExplorerRestart, StartsExplorerOnlyWhenWindowsDoesNot) {
  const struct {
    Scenario scenario;
    ExplorerRestartOutcome outcome;
    int starts;
    std::chrono::milliseconds took;
  } cases[] = {
      {{.returnsAt = 2s}, kRestarted, 0, 2s},    {{.returnsAt = 12s}, kRestarted, 1, 12s}, {{}, kNotStarted, 1, 13s},
      {{.canStart = false}, kNotStarted, 1, 3s}, {{.canEnd = false}, kNotEnded, 0, 3s},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    ScriptedShell shell(test.scenario);
    EXPECT_EQ(RunExplorerRestart(shell, {}), test.outcome);
    EXPECT_EQ(shell.starts, test.starts);
    EXPECT_EQ(shell.now, test.took);
  }
}

TEST(ExplorerRestart, TwoQuickRequestsRestartOnce) {
  tests::TestShell app;
  ScriptedShell shell({.returnsAt = 1s});
  {
    ExplorerRestart restart(app.messages, app.poll, shell);
    restart.RestartExplorer();
    for (int i = 0; i < 1000 && shell.endings == 0; ++i) Sleep(10);
    restart.RestartExplorer();
    Sleep(100);
    app.Close();
  }
  EXPECT_EQ(shell.endings, 1);
}

}  // namespace
}  // namespace zorv::host
