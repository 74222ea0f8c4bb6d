// One icon of the main window in the notification area. It returns when Explorer restarts, and goes with the window.
// Like every subscriber of the router, it must outlive the window. User-interface thread only.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>

#include "host/shell/message_router.h"
#include "platform/owned.h"

namespace zorv::host {

class NotificationIcon {
 public:
  using Notify = std::function<BOOL(DWORD action, NOTIFYICONDATAW*)>;

  // `message` reports input: the event in the low word of lParam, `id` in its high word, and the point in wParam.
  NotificationIcon(MessageRouter& messages, UINT id, UINT message, Notify notify = Shell_NotifyIconW);
  NotificationIcon(const NotificationIcon&) = delete;
  NotificationIcon& operator=(const NotificationIcon&) = delete;

  // Adds the icon, or changes it. False when the taskbar refuses; it is offered again when a new taskbar appears.
  bool Show(platform::OwnedIcon picture, std::wstring tip);
  void Remove();
  bool IsShown() const { return shown_; }

 private:
  bool Add();
  bool Send(DWORD action) const;

  const MessageRouter& messages_;
  const UINT id_;
  const UINT message_;
  const Notify notify_;
  platform::OwnedIcon picture_;  // empty while the icon is not wanted
  std::wstring tip_;
  bool shown_ = false;
};

}  // namespace zorv::host
