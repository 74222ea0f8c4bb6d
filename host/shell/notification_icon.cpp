#include "host/shell/notification_icon.h"

#include <utility>

namespace zorv::host {
namespace {

UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

}  // namespace

NotificationIcon::NotificationIcon(MessageRouter& messages, UINT id, UINT message, Notify notify)
    : messages_(messages), id_(id), message_(message), notify_(std::move(notify)) {
  messages.OnMessage(TaskbarCreatedMessage(), [this](const Message&) {
    // A change of scale sends this too, and then the icon is still there.
    if (picture_) shown_ = Add() || Send(NIM_MODIFY);
  });
  messages.OnShutdown([this] { Remove(); });
}

bool NotificationIcon::Show(platform::OwnedIcon picture, std::wstring tip) {
  if (!picture || messages_.IsShuttingDown()) return false;
  picture_ = std::move(picture);
  tip_ = std::move(tip);
  if (shown_) return Send(NIM_MODIFY);
  shown_ = Add();
  return shown_;
}

void NotificationIcon::Remove() {
  if (std::exchange(shown_, false)) Send(NIM_DELETE);
  picture_.Reset();
}

bool NotificationIcon::Add() {
  // Explorer runs unelevated, so an elevated window would not hear from it otherwise.
  ChangeWindowMessageFilterEx(messages_.Window(), TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
  if (!Send(NIM_ADD)) return false;
  Send(NIM_SETVERSION);
  return true;
}

bool NotificationIcon::Send(DWORD action) const {
  NOTIFYICONDATAW data{.cbSize = sizeof(data),
                       .hWnd = messages_.Window(),
                       .uID = id_,
                       .uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP,
                       .uCallbackMessage = message_,
                       .hIcon = picture_.Get()};
  data.uVersion = NOTIFYICON_VERSION_4;
  tip_.copy(data.szTip, std::size(data.szTip) - 1);
  return notify_(action, &data) != FALSE;
}

}  // namespace zorv::host
