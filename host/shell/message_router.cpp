#include "host/shell/message_router.h"

#include <algorithm>
#include <ranges>
#include <utility>

#include "core/model/clock.h"
#include "core/model/printf.h"
#include "host/shell/window_messages.h"
#include "providers/windows/sampling_log.h"

namespace zorv::host {
namespace {

std::optional<int> SendingControl(const Message& message) {
  switch (message.id) {
    case WM_COMMAND:
      return message.lParam != 0 ? std::optional<int>(LOWORD(message.wParam)) : std::nullopt;
    case WM_NOTIFY:
      return static_cast<int>(message.Data<NMHDR>().idFrom);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return message.wParam != 0 ? std::optional<int>(static_cast<int>(message.wParam)) : std::nullopt;
    default:
      return std::nullopt;
  }
}

MessageResult FirstResult(const auto& handlers, auto key, const Message& message) {
  const auto [first, last] = handlers.equal_range(key);
  for (const MessageHandler& handler : std::ranges::subrange(first, last) | std::views::values) {
    if (const MessageResult result = handler(message)) return result;
  }
  return std::nullopt;
}

// The router of this thread's loop, for its hook.
thread_local MessageRouter* looping_router = nullptr;
// The window that each router of this thread watches for cloaking.
thread_local std::map<HWINEVENTHOOK, HWND> cloaking_watches;

// A control or the window's frame may answer a press with a loop of its own that opens no window: a list view that
// waits to see whether the press becomes a drag, a caption button that waits for the button to come up.
bool IsButtonPress(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_NCXBUTTONDOWN:
    case WM_NCXBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

}  // namespace

MessageRouter::MessageRouter(HWND main_window, Action begin_shutdown)
    : window_(main_window),
      // Out of context, the events come as messages of this thread, handled wherever it waits for them.
      cloaking_watch_(SetWinEventHook(EVENT_OBJECT_CLOAKED, EVENT_OBJECT_UNCLOAKED, nullptr, NoteCloaking,
                                      GetCurrentProcessId(), GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT)),
      press_ticker_(CreateThreadpoolTimer(SendPressTick, main_window, nullptr)) {
  if (cloaking_watch_) cloaking_watches[cloaking_watch_.Get()] = window_;
  OnShutdown(std::move(begin_shutdown));
  SubclassWindow(window_, [this](const Message& message) { return Route(message); });
}

MessageRouter::~MessageRouter() {
  if (looping_router == this) looping_router = nullptr;
  cloaking_watches.erase(cloaking_watch_.Get());
}

void CALLBACK MessageRouter::NoteCloaking(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD,
                                          DWORD) {
  const auto watch = cloaking_watches.find(hook);
  if (watch == cloaking_watches.end() || watch->second != window || object != OBJID_WINDOW || child != CHILDID_SELF) {
    return;
  }
  SendMessageW(window, WM_APP_CLOAKING_CHANGED, event == EVENT_OBJECT_CLOAKED, 0);
}

void MessageRouter::OnMessage(UINT message, std::function<void(const Message&)> observer) {
  Intercept(message, [observer = std::move(observer)](const Message& received) -> MessageResult {
    observer(received);
    return std::nullopt;
  });
}

void MessageRouter::Intercept(UINT message, MessageHandler handler) { handlers_.emplace(message, std::move(handler)); }

void MessageRouter::OnCommand(int id, Action action) { commands_[id] = std::move(action); }

void MessageRouter::OnCommandRange(int first_id, int count, std::function<void(int)> action) {
  for (int index = 0; index < count; ++index) OnCommand(first_id + index, [action, index] { action(index); });
}

void MessageRouter::RunCommand(int id) {
  if (const auto command = commands_.find(id); command != commands_.end()) command->second();
}

void MessageRouter::OnControl(int id, MessageHandler handler) { controls_.emplace(id, std::move(handler)); }

void MessageRouter::OnTimer(TimerId id, Action action) { timers_[id] = std::move(action); }

void MessageRouter::OnFrameTimer(TimerId id, Action action) {
  OnTimer(id, std::move(action));
  frame_timer_ids_.insert(id);
}

bool MessageRouter::StartTimer(TimerId id, UINT period_ms) {
  if (shutting_down_) return false;
  if (frame_timer_ids_.contains(id)) {
    FrameTimer& timer = frame_timers_[id];
    timer.periodMs = std::max(period_ms, static_cast<UINT>(USER_TIMER_MINIMUM));  // as a window timer's would be
    timer.periodNs = timer.periodMs * core::kNsPerMillisecond;
    timer.dueNs = core::SteadyNowNs() + timer.periodNs;
    if (window_timer_holds_ > 0) SetWindowTimer(id, timer);
    if (handling_press_) ArmPressTicker();
  } else if (SetTimer(window_, id, period_ms, nullptr) == 0) {
    return false;
  }
  running_timers_.insert(id);
  return true;
}

void MessageRouter::StopTimer(TimerId id) {
  if (running_timers_.erase(id) == 0) return;
  const auto frame = frame_timers_.find(id);
  if (frame == frame_timers_.end() || frame->second.windowTimer) KillTimer(window_, id);
  if (frame != frame_timers_.end()) frame_timers_.erase(frame);
}

void MessageRouter::SetWindowTimer(TimerId id, FrameTimer& timer) {
  timer.windowTimer = SetTimer(window_, id, timer.periodMs, nullptr) != 0;
}

void MessageRouter::AddShortcut(BYTE modifiers, WORD virtual_key, int command_id) {
  shortcuts_.push_back({static_cast<BYTE>(modifiers | FVIRTKEY), virtual_key, static_cast<WORD>(command_id)});
  shortcut_table_.Reset();
}

void MessageRouter::AddInputFilter(std::function<bool(const MSG&)> filter) {
  input_filters_.push_back(std::move(filter));
}

void MessageRouter::AddModelessWindow(HWND window) {
  std::erase_if(modeless_windows_, [](HWND known) { return !IsWindow(known); });
  modeless_windows_.insert(window);
}

void MessageRouter::OnCloseQuery(std::function<bool()> may_close) { close_queries_.push_back(std::move(may_close)); }

void MessageRouter::OnShutdown(Action action) { shutdown_actions_.push_back(std::move(action)); }

// While the window timers are held, they alone tick, also during a press.
void MessageRouter::HoldWindowTimers() {
  if (window_timer_holds_++ != 0) return;
  for (auto& [id, timer] : frame_timers_) SetWindowTimer(id, timer);
  if (handling_press_) ArmPressTicker();  // which stops it
}

void MessageRouter::ReleaseWindowTimers() {
  if (--window_timer_holds_ != 0) return;
  for (auto& [id, timer] : frame_timers_) {
    if (std::exchange(timer.windowTimer, false)) KillTimer(window_, id);
  }
  if (handling_press_) ArmPressTicker();
}

int MessageRouter::RunMessageLoop(decltype(&SetWindowsHookExW) install_hook) {
  looping_router = this;
  modal_loop_watch_.Reset(install_hook(WH_CBT, WatchForModalLoops, nullptr, GetCurrentThreadId()));
  if (!modal_loop_watch_) {
    providers::AppendSamplingLogLine(
        core::Printf("message loop: no hook to see modal loops coming (error %lu): the frame timers are window timers "
                     "around every message",
                     GetLastError()));
  }
  ReleaseWindowTimers();
  MSG message;
  while (NextMessage(message)) {
    handling_ = Handling::kMessage;
    // A press has the ticks sent from the pool, which get through any loop, until the hook sees a loop coming that
    // takes timers: one source at a time, or a tick would often follow another within a millisecond.
    handling_press_ = IsButtonPress(message.message);
    if (!modal_loop_watch_ && !handling_press_) HoldWindowTimersForThisMessage();
    if (handling_press_) ArmPressTicker();
    if (!PreTranslate(message) && !RunTimerTick(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (std::exchange(handling_press_, false)) ArmPressTicker();  // which stops it
    if (std::exchange(handling_, Handling::kNone) == Handling::kMessageThatMayLoop) ReleaseWindowTimers();
  }
  HoldWindowTimers();
  modal_loop_watch_.Reset();
  looping_router = nullptr;
  return exit_code_;
}

void MessageRouter::HoldWindowTimersForThisMessage() {
  if (handling_ != Handling::kMessage) return;
  handling_ = Handling::kMessageThatMayLoop;
  HoldWindowTimers();
}

// Every other loop that takes the thread over, but for a bare one, first opens a window (a dialog, a message box, a
// menu's drop-down) or runs a system command (a menu from the keyboard, moving or sizing a window, dragging a scroll
// bar). Without this hook the timers are window timers around every message handled, at two calls to the window
// server for each timer and message: a mouse move over a moving page, say.
LRESULT CALLBACK MessageRouter::WatchForModalLoops(int code, WPARAM wParam, LPARAM lParam) {
  if ((code == HCBT_CREATEWND || code == HCBT_SYSCOMMAND) && looping_router != nullptr) {
    looping_router->HoldWindowTimersForThisMessage();
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The loops of a press, the frame's own among them, may take only input, which leaves timers and paint waiting. A
// message sent from another thread gets through any loop.
void MessageRouter::ArmPressTicker() {
  if (!press_ticker_) return;
  const DWORD wait_ms = handling_press_ && window_timer_holds_ == 0 ? MillisecondsToNextFrame() : INFINITE;
  if (wait_ms == INFINITE) return SetThreadpoolTimer(press_ticker_.Get(), nullptr, 0, 0);
  ULARGE_INTEGER due{.QuadPart = static_cast<ULONGLONG>(-std::max<LONGLONG>(wait_ms, 1) * 10'000)};  // relative
  FILETIME due_time{due.LowPart, due.HighPart};
  SetThreadpoolTimer(press_ticker_.Get(), &due_time, 0, 0);
}

void CALLBACK MessageRouter::SendPressTick(PTP_CALLBACK_INSTANCE, void* window, PTP_TIMER) {
  SendNotifyMessageW(static_cast<HWND>(window), WM_APP_FRAME_TICK, 0, 0);
}

void MessageRouter::StopTicker(PTP_TIMER ticker) {
  SetThreadpoolTimer(ticker, nullptr, 0, 0);
  WaitForThreadpoolTimerCallbacks(ticker, TRUE);
  CloseThreadpoolTimer(ticker);
}

void MessageRouter::RunPressTick() {
  // One that was on its way as the press ended is not run: the loop keeps the timers again. Nor is one that was on its
  // way as the window timers took over.
  if (!handling_press_ || window_timer_holds_ > 0) return;
  for (std::size_t due = frame_timers_.size(); due > 0; --due) RunDueFrameTimer();
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM) {
        if (IsWindowVisible(window)) RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return TRUE;
      },
      0);
  ArmPressTicker();
}

OwnMessagePump::OwnMessagePump() : router_(looping_router) {
  if (router_ != nullptr) router_->HoldWindowTimers();
}

OwnMessagePump::~OwnMessagePump() {
  if (router_ != nullptr) router_->ReleaseWindowTimers();
}

// False for WM_QUIT.
bool MessageRouter::NextMessage(MSG& message) {
  while (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The queue stays empty while a wait runs out, so the frame timers' ticks come between the waits.
    DWORD woken = WAIT_TIMEOUT;
    while (woken == WAIT_TIMEOUT) {
      RunDueFrameTimer();
      woken = MsgWaitForMultipleObjectsEx(0, nullptr, MillisecondsToNextFrame(), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    if (woken == WAIT_FAILED) WaitMessage();
  }
  return message.message != WM_QUIT;
}

void MessageRouter::RunDueFrameTimer() {
  const std::int64_t now = core::SteadyNowNs();
  const auto due = std::ranges::find_if(frame_timers_, [now](const auto& timer) { return timer.second.dueNs <= now; });
  if (due == frame_timers_.end()) return;
  // The next tick keeps to the beat, as a window timer's does, unless this one came later than that.
  FrameTimer& timer = due->second;
  timer.dueNs = timer.dueNs + timer.periodNs > now ? timer.dueNs + timer.periodNs : now + timer.periodNs;
  timers_.at(due->first)();
}

DWORD MessageRouter::MillisecondsToNextFrame() const {
  if (frame_timers_.empty()) return INFINITE;
  const std::int64_t next = std::ranges::min(frame_timers_ | std::views::values, {}, &FrameTimer::dueNs).dueNs;
  const std::int64_t wait = next - core::SteadyNowNs();
  return wait <= 0 ? 0 : static_cast<DWORD>((wait + core::kNsPerMillisecond - 1) / core::kNsPerMillisecond);
}

void MessageRouter::Quit(int exit_code) {
  if (shutting_down_) return;
  exit_code_ = exit_code;
  shutting_down_ = true;
  while (!running_timers_.empty()) StopTimer(*running_timers_.begin());
  for (const Action& action : shutdown_actions_) action();
  DestroyWindow(window_);
  PostQuitMessage(exit_code);
}

MessageResult MessageRouter::Route(const Message& message) {
  if (shutting_down_) return std::nullopt;
  if (const std::optional<int> control = SendingControl(message)) {
    if (const MessageResult result = FirstResult(controls_, *control, message)) return result;
  }
  if (const MessageResult result = FirstResult(handlers_, message.id, message)) return result;

  switch (message.id) {
    case WM_COMMAND:
      if (message.lParam == 0 || HIWORD(message.wParam) == BN_CLICKED) RunCommand(LOWORD(message.wParam));
      return 0;
    case WM_TIMER:
      RunTimer(static_cast<TimerId>(message.wParam));
      return 0;
    case WM_APP_FRAME_TICK:
      RunPressTick();
      return 0;
    case WM_CLOSE:
      if (std::ranges::all_of(close_queries_, [](const auto& may_close) { return may_close(); })) Quit(0);
      return 0;
    case WM_ENDSESSION:
      if (message.wParam) Quit(0);
      return 0;
    default:
      return std::nullopt;
  }
}

// Through the window procedure a tick would pass every subclass of the window first, and each of those looks itself up
// in the window's properties: a call to the window server, with some systems, at every frame of an animation. Ticks
// that a modal loop dispatches take that way, through Route.
bool MessageRouter::RunTimerTick(const MSG& message) {
  if (message.message != WM_TIMER || message.hwnd != window_ || message.lParam != 0 || shutting_down_) return false;
  const auto id = static_cast<TimerId>(message.wParam);
  if (!timers_.contains(id)) return false;
  // The loop keeps the frame timers itself while it runs: a tick of a window timer that stood in for one, left in the
  // queue, is not run.
  if (!frame_timer_ids_.contains(id)) RunTimer(id);
  return true;
}

void MessageRouter::RunTimer(TimerId id) {
  // Stopping a timer does not withdraw a tick that is already in the queue.
  if (!IsTimerRunning(id)) return;
  // A window timer's tick, in a modal loop, stands for the loop's.
  if (const auto frame = frame_timers_.find(id); frame != frame_timers_.end()) {
    frame->second.dueNs = core::SteadyNowNs() + frame->second.periodNs;
  }
  timers_.at(id)();
}

bool MessageRouter::PreTranslate(MSG& message) {
  if (shutting_down_) return false;
  for (const auto& filter : input_filters_ | std::views::reverse) {
    if (filter(message)) return true;
  }
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;

  const HWND top_level = GetAncestor(message.hwnd, GA_ROOT);
  if (top_level != window_) return modeless_windows_.contains(top_level) && IsDialogMessageW(top_level, &message);
  if (!shortcut_table_) {
    shortcut_table_.Reset(CreateAcceleratorTableW(shortcuts_.data(), static_cast<int>(shortcuts_.size())));
  }
  if (TranslateAcceleratorW(window_, shortcut_table_.Get(), &message)) return true;
  // Alt with a letter belongs to the menu bar.
  return message.message != WM_SYSCHAR && IsDialogMessageW(window_, &message);
}

}  // namespace zorv::host
