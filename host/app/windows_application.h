// The program, as a list of its components and what each one uses. They are constructed from top to bottom and
// destroyed in reverse, after the window has gone. All behaviour lives in them.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sampling/action_dispatcher.h"
#include "core/sampling/platform_services.h"
#include "core/sampling/shutdown_watchdog.h"
#include "host/actions/management_queue.h"
#include "host/actions/process_icons.h"
#include "host/actions/process_menu.h"
#include "host/app/launch_options.h"
#include "host/app/run_journal.h"
#include "host/benchmarks/page/benchmarks_page.h"
#include "host/diskspace/disk_space_page.h"
#include "host/diskspace/lights/disk_lights.h"
#include "host/harness/harness_runner.h"
#include "host/pages/app_history/app_history_page.h"
#include "host/pages/connections/connections_page.h"
#include "host/pages/drivers/drivers_page.h"
#include "host/pages/installed_apps/installed_apps_page.h"
#include "host/pages/performance/performance_page.h"
#include "host/pages/power/power_page.h"
#include "host/pages/processes/processes_page.h"
#include "host/pages/services/services_page.h"
#include "host/pages/settings/settings_page.h"
#include "host/pages/startup/startup_page.h"
#include "host/pages/summary/summary_page.h"
#include "host/pages/system_info/system_info_page.h"
#include "host/pages/users/users_page.h"
#include "host/popout/caption_button.h"
#include "host/popout/popout_window.h"
#include "host/recorder/trace/flight_recorder_page.h"
#include "host/recorder/video/video_recorder.h"
#include "host/render/gdi.h"
#include "host/shell/background_poll.h"
#include "host/shell/gpu_canvas.h"
#include "host/shell/graph_clock.h"
#include "host/shell/live_history.h"
#include "host/shell/main_window.h"
#include "host/shell/page_canvas.h"
#include "host/shell/shell_commands.h"
#include "host/shell/side_list.h"
#include "host/shell/table_view.h"
#include "host/tools/explorer_restart.h"
#include "host/tools/inspector/process_inspector.h"
#include "host/tools/replacement/replacement_switch.h"
#include "host/tray/tray_icons.h"
#include "host/update/update_checker.h"
#include "platform/environment.h"

namespace zorv::host {

// Where an initializer names another member, that member stands above it. Moving a component above
// one that it uses would hand it an object not yet constructed, and on the way out it would
// outlive that object. New components therefore go below everything they are given.
class WindowsApplication {
 public:
  // `arguments` are those after the program's name. The watchdog is armed when the window closes; it is for the
  // caller to disarm once this object is gone.
  WindowsApplication(std::vector<std::wstring> arguments, std::unique_ptr<providers::PlatformServices> platform,
                     core::ShutdownWatchdog& watchdog);

  // Shows the window as `show_command` asks and returns the message loop's exit code. Call it on
  // the thread that constructed this object, because Windows delivers a window's messages only to
  // the thread that created it.
  int Run(int show_command);

 private:
  // The hooks capture `this`, so they must not be called once this object is gone. harness_, which
  // receives them, is the last member and therefore the first to be destroyed.
  HarnessHooks MakeHarnessHooks();

  // The run.
  const std::vector<std::wstring> arguments_;
  // Both parsers read arguments_, which is why that member comes first.
  const LaunchOptions launch_ = ParseLaunchOptions(arguments_);
  const HarnessOptions self_test_ = ParseHarnessArguments(arguments_);  // while it is active, nothing may prompt
  // GDI+ has to be started before its first object is made and shut down after its last is
  // deleted. Standing above the window and the pages, this member outlives them.
  const GdiplusRuntime gdiplus_;
  SettingsStore settings_{SettingsFilePathToTry()};
  // Run shows a notice if this holds a run that did not exit cleanly, and the System Information
  // page is given it too. When it is empty there is no notice.
  const std::optional<providers::StartupJournalSummary> previous_run_ =
      BeginStartupJournal(arguments_, SettingsFilePath());
  // Must not be null: the initializers of dispatcher_ and snapshots_ call through it at once. It
  // stands above them because they work with what it hands out.
  const std::unique_ptr<providers::PlatformServices> platform_;
  core::ActionDispatcher dispatcher_{platform_->ProcessResolver(), platform_->ActionBackend()};

  // The shell.
  MessageRouter messages_;
  // Shared by the components with background work. Each registers a message, a test of whether its
  // worker is busy and a handler, as BenchmarkRunner does.
  BackgroundPoll poll_{messages_};
  // Sampling begins with Start() in Run, by which time every component below has been constructed.
  SnapshotFeed snapshots_{messages_, settings_, platform_->SnapshotSource()};
  Animator animator_{messages_, settings_};
  LiveHistory history_{messages_, settings_, snapshots_};
  GraphClock graph_clock_{messages_, settings_, snapshots_, history_, animator_};
  PageHost pages_{messages_, snapshots_};
  MenuBar menus_{messages_};
  StatusStrip strip_{messages_, snapshots_};
  // The window handle is older than this member: it was created to initialize messages_. This
  // object is made later, from the parts that it needs, and Run shows it.
  MainWindow window_{messages_, settings_, pages_, menus_, strip_};
  ShellCommands commands_{messages_, settings_, snapshots_, pages_, menus_, window_};
  SideList side_list_{messages_, pages_};
  PageCanvas canvas_{messages_, settings_, pages_, animator_};
  GpuCanvas gpu_canvas_{messages_, settings_, canvas_, animator_};
  TableView table_{messages_, pages_, animator_, menus_};

  // Actions on the machine.
  const ShowUserMessage message_boxes_ = MessageBoxesOf(messages_.Window());
  ManagementQueue jobs_{messages_, poll_, snapshots_, pages_, message_boxes_};
  ProcessIcons process_icons_{messages_, snapshots_, pages_};
  ProcessActions process_actions_{messages_, settings_, snapshots_, pages_, table_, jobs_, dispatcher_, message_boxes_};
  // The bound function holds a plain pointer to the platform services and does not keep them
  // alive. It stays valid because platform_ is const, so it can't be given another object, and is
  // destroyed after the inspector.
  ProcessInspector inspector_{messages_,
                              poll_,
                              settings_,
                              snapshots_,
                              pages_,
                              process_icons_,
                              std::bind_front(&providers::PlatformServices::ReadProcessDetails, platform_.get())};
  ExplorerRestart explorer_restart_{messages_, poll_};
  ReplacementSwitch replacement_{messages_.Window()};
  ProcessMenu process_menu_{snapshots_,        pages_,        table_, jobs_, process_actions_, inspector_,
                            explorer_restart_, message_boxes_};

  // The table pages.
  ProcessesPage processes_{settings_, snapshots_, history_, pages_, table_, process_icons_, process_menu_, inspector_};
  SystemInfoPage system_info_{messages_, pages_, menus_, table_, snapshots_, previous_run_};
  // The last argument is true only in an ordinary run without elevation. In a self-test the first
  // operand already makes it false, in keeping with the rule that nothing may prompt then.
  AppHistoryPage app_history_{messages_, pages_, table_, snapshots_,
                              !self_test_.active && !platform::IsProcessElevated()};
  StartupPage startup_{settings_, pages_, table_, snapshots_};
  UsersPage users_{messages_, poll_, settings_, pages_, table_, snapshots_, process_menu_, WindowsSessionControl()};
  // Takes the Processes page as well, so it has to stay below processes_.
  ServicesPage services_{messages_, poll_, settings_, pages_, table_, snapshots_, jobs_, processes_};
  InstalledAppsPage installed_apps_{pages_, table_, snapshots_};
  // The inventory function is passed on here, not called.
  DriversPage drivers_{messages_, poll_, pages_, table_, providers::ReadDriverInventory};
  PowerPage power_{pages_, table_, snapshots_};
  ConnectionsPage connections_{messages_, poll_, pages_, table_, snapshots_, process_menu_};

  // The graphical pages.
  FlightRecorderPage flight_recorder_{messages_, settings_, snapshots_, pages_, canvas_};
  // summary_, video_, disk_lights_, tray_ and popout_ are all given this page, so it must stay
  // above them.
  PerformancePage performance_{messages_, settings_, snapshots_, history_, graph_clock_,
                               pages_,    menus_,    side_list_, canvas_};
  SummaryPage summary_{messages_, settings_,    snapshots_,   pages_,     canvas_,       animator_,
                       history_,  graph_clock_, performance_, processes_, process_icons_};
  BenchmarksPage benchmarks_{messages_, poll_, settings_, pages_, menus_, side_list_, canvas_};
  DiskSpacePage disk_space_{messages_, poll_, settings_, pages_, menus_, canvas_};

  // What lives outside the page area.
  VideoRecorder video_{messages_, poll_,        settings_,
                       history_,  graph_clock_, menus_,
                       strip_,    canvas_,      {summary_, power_, performance_, benchmarks_}};
  DiskLights disk_lights_{messages_, poll_, settings_, snapshots_, menus_, strip_, performance_};
  TrayIcons tray_{messages_, settings_, snapshots_, performance_};
  SettingsPage settings_page_{
      messages_, pages_, menus_, {settings_, tray_, replacement_}, MakeMediaFoundationClipPlayer(messages_.Window())};
  // Used by the popout's menu and window, and by the self-test to ask whether a skin exists.
  SkinLibrary skins_{settings_};
  PopoutMenu popout_menu_{messages_, settings_, menus_, skins_};
  CaptionPopoutButton caption_button_{messages_, pages_, popout_menu_};
  PopoutWindow popout_{messages_, settings_,    snapshots_,
                       history_,  pages_,       animator_,
                       skins_,    popout_menu_, {performance_, processes_, process_icons_}};
  // Makes no automatic check by itself: Run schedules that, and leaves it out in a self-test.
  UpdateChecker updates_{messages_, poll_, settings_, menus_};

  // The self-test.
  HarnessRunner harness_{self_test_, messages_, settings_, snapshots_, pages_, table_, strip_};
};

}  // namespace zorv::host
