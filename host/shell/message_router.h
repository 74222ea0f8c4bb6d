// Hands what the main window receives to the components that asked for it, and runs the message loop. Components
// subscribe when they are constructed and outlive the window, so nothing ever unsubscribes. User-interface thread only.
#pragma once

#include <windows.h>

#include <cstdint>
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
  ~MessageRouter();
  MessageRouter(const MessageRouter&) = delete;
  MessageRouter& operator=(const MessageRouter&) = delete;

  HWND Window() const { return window_; }

  // Every subscriber sees the message, which then takes its usual course. Besides the window's own messages there is
  // WM_APP_CLOAKING_CHANGED: the window is cloaked or uncloaked, as when it goes to another virtual desktop and comes
  // back, which changes whether it shows without any message of its own.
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
  // For a timer that drives motion, many times a second. The loop keeps it while it waits for messages, which spares
  // each tick a timer message and the calls to the window server that come with it. Wherever another loop may take
  // the thread over, it is a window timer as well, so that it ticks in that loop: before this loop runs; from the
  // moment a message opens a window or runs a system command (a menu, a dialog, a message box, moving or sizing a
  // window) until that message is done; while an OwnMessagePump lives; and around every message but a press when the
  // thread's hook that sees windows and system commands coming could not be set. The loops of a press of a mouse
  // button (a list view detecting a drag, a caption button held down) may take nothing but input, so there the ticks
  // come as messages sent from another thread, and the windows are painted as each tick ends, until the window timers
  // take over. It ticks from one source at a time. Its action must not run a modal loop itself.
  void OnFrameTimer(TimerId id, Action action);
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

  // `install_hook` stands in for SetWindowsHookExW.
  int RunMessageLoop(decltype(&SetWindowsHookExW) install_hook = SetWindowsHookExW);
  // Shuts down and destroys the window, without asking.
  void Quit(int exit_code);

 private:
  struct FrameTimer {
    std::int64_t periodNs = 0, dueNs = 0;
    UINT periodMs = 0;
    bool windowTimer = false;  // set with the window too, while the timers are held
  };

  MessageResult Route(const Message& message);
  bool PreTranslate(MSG& message);
  bool RunTimerTick(const MSG& message);
  bool NextMessage(MSG& message);
  void RunTimer(TimerId id);
  void RunDueFrameTimer();
  void RunPressTick();
  void ArmPressTicker();
  DWORD MillisecondsToNextFrame() const;
  void HoldWindowTimers();
  void ReleaseWindowTimers();
  void HoldWindowTimersForThisMessage();
  void SetWindowTimer(TimerId id, FrameTimer& timer);
  static LRESULT CALLBACK WatchForModalLoops(int code, WPARAM wParam, LPARAM lParam);
  static void CALLBACK NoteCloaking(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD thread,
                                    DWORD time);
  static void CALLBACK SendPressTick(PTP_CALLBACK_INSTANCE, void* window, PTP_TIMER);
  static void StopTicker(PTP_TIMER ticker);

  HWND window_;
  std::multimap<UINT, MessageHandler> handlers_;
  std::map<int, Action> commands_;
  std::multimap<int, MessageHandler> controls_;
  std::map<TimerId, Action> timers_;
  std::set<TimerId> running_timers_;
  std::set<TimerId> frame_timer_ids_;
  std::map<TimerId, FrameTimer> frame_timers_;  // those that run
  int window_timer_holds_ = 1;                  // one for as long as the loop does not run
  platform::Owned<HHOOK, UnhookWindowsHookEx> modal_loop_watch_;
  platform::Owned<HWINEVENTHOOK, UnhookWinEvent> cloaking_watch_;
  enum class Handling { kNone, kMessage, kMessageThatMayLoop } handling_ = Handling::kNone;
  bool handling_press_ = false;
  platform::Owned<PTP_TIMER, StopTicker> press_ticker_;
  std::vector<ACCEL> shortcuts_;
  platform::Owned<HACCEL, DestroyAcceleratorTable> shortcut_table_;
  std::vector<std::function<bool(const MSG&)>> input_filters_;
  std::set<HWND> modeless_windows_;
  std::vector<std::function<bool()>> close_queries_;
  std::vector<Action> shutdown_actions_;
  bool shutting_down_ = false;
  int exit_code_ = 0;

  friend class OwnMessagePump;
};

// Taken by code that pumps messages itself while it handles one, such as a wait that keeps the windows painting: for
// as long as it lives, the frame timers of the loop that runs on this thread, if one does, are window timers as well,
// so that they tick in its pump too.
class OwnMessagePump {
 public:
  OwnMessagePump();
  ~OwnMessagePump();
  OwnMessagePump(const OwnMessagePump&) = delete;
  OwnMessagePump& operator=(const OwnMessagePump&) = delete;

 private:
  MessageRouter* router_;
};

}  // namespace zorv::host
