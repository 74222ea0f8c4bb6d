// Hands what the main window receives to the components that asked for it, and runs the message loop. Components
// subscribe when they are constructed and outlive the window, so nothing ever unsubscribes. User-interface thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "host/render/window.h"
#include "host/shell/timer_ids.h"
#include "platform/owned.h"

namespace zorv::host {

class MessageRouter {
 public:
  using Action = std::function<void()>;

  // `begin_shutdown` runs before every other shutdown action.
  explicit MessageRouter(HWND main_window, Action begin_shutdown = [] {});

  HWND Window() const { return window_; }

  // Every subscriber sees the message, which then takes its usual course.
  void OnMessage(UINT message, std::function<void(const Message&)> observer);
  // The first handler that gives a result ends the message.
  void Intercept(UINT message, MessageHandler handler);

  // A menu item, a shortcut or a button's click.
  void OnCommand(int id, Action action);
  void OnCommandRange(int first_id, int count, std::function<void(int index)> action);
  void RunCommand(int id);
  // All that a child of the main window sends to it: WM_COMMAND, WM_NOTIFY, WM_DRAWITEM and WM_MEASUREITEM.
  void OnControl(int id, MessageHandler handler);

  void OnTimer(TimerId id, Action action);
  bool StartTimer(TimerId id, UINT period_ms);  // restarts one that runs
  void StopTimer(TimerId id);
  bool IsTimerRunning(TimerId id) const { return running_timers_.contains(id); }

  void AddShortcut(BYTE modifiers, WORD virtual_key, int command_id);  // FCONTROL, FSHIFT, FALT
  // Sees every queued message before it is dispatched; true swallows it. Later filters come first.
  void AddInputFilter(std::function<bool(const MSG&)> filter);
  // Gives a top-level window dialog keys for as long as it exists.
  void AddModelessWindow(HWND window);

  // Any subscriber can keep the window open by answering false.
  void OnCloseQuery(std::function<bool()> may_close);
  // The window is about to go: store what must be kept and ask workers to stop, without waiting for them.
  // Destructors do the waiting.
  void OnShutdown(Action action);
  bool IsShuttingDown() const { return shutting_down_; }

  int RunMessageLoop();
  // Shuts down and destroys the window, without asking.
  void Quit(int exit_code);

 private:
  MessageResult Route(const Message& message);
  bool PreTranslate(MSG& message);
  bool RunTimerTick(const MSG& message);

  HWND window_;
  std::multimap<UINT, MessageHandler> handlers_;
  std::map<int, Action> commands_;
  std::multimap<int, MessageHandler> controls_;
  std::map<TimerId, Action> timers_;
  std::set<TimerId> running_timers_;
  std::vector<ACCEL> shortcuts_;
  platform::Owned<HACCEL, DestroyAcceleratorTable> shortcut_table_;
  std::vector<std::function<bool(const MSG&)>> input_filters_;
  std::set<HWND> modeless_windows_;
  std::vector<std::function<bool()>> close_queries_;
  std::vector<Action> shutdown_actions_;
  bool shutting_down_ = false;
  int exit_code_ = 0;
};

}  // namespace zorv::host
