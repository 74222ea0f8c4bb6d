#include "host/actions/process_icons.h"

#include <shellapi.h>

#include <utility>

#include "host/render/dpi.h"
#include "host/render/text.h"
#include "host/shell/window_messages.h"

namespace zorv::host {

ProcessIcons::ProcessIcons(MessageRouter& messages, SnapshotFeed& snapshots, PageHost& pages, ProcessIconSource source,
                           std::function<std::int64_t()> now_ns, IconThreadStarter start_thread)
    : now_ns_(std::move(now_ns)),
      dpi_(WindowDpi(messages.Window())),
      resolver_(std::move(source), messages.Window(), WM_APP_PROCESS_ICONS_READY, std::move(start_thread)) {
  messages.OnMessage(WM_APP_PROCESS_ICONS_READY, [this](const Message&) { TakeResolvedProcessIcons(); });
  // In case the message was lost.
  snapshots.OnSnapshot(SnapshotFeed::Stage::kDerive, [this] { TakeResolvedProcessIcons(); });
  // The page is refreshed straight afterwards, so no row keeps an icon that is gone.
  pages.OnRestyle([this, window = messages.Window()] {
    if (std::exchange(dpi_, WindowDpi(window)) != WindowDpi(window)) ClearProcessIconCache();
  });
  messages.OnShutdown([this] { resolver_.Stop(); });
}

HICON ProcessIcons::ProcessIconFor(const core::ProcessSnapshot& process) {
  if (process.imagePathStatus != core::ReadingStatus::kValue || process.imagePath.empty()) return GenericIcon();
  // A refresh asks for the icon of each of thousands of rows, so the path goes into strings that keep their room.
  path_.clear();
  AppendUtf8ToWide(path_, process.imagePath);
  WriteLowerText(path_, key_);
  if (const auto cached = icons_.find(key_); cached != icons_.end()) return cached->second.Get();
  if (!IsFull() && !FailedRecently(key_)) resolver_.Request(key_, path_);
  return GenericIcon();
}

// Asking by attributes touches no disk.
HICON ProcessIcons::GenericIcon() {
  if (generic_) return generic_.Get();
  SHFILEINFOW info{};
  if (SHGetFileInfoW(L"process.exe", FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                     SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES)) {
    generic_.Reset(info.hIcon);
  }
  return generic_.Get();
}

bool ProcessIcons::FailedRecently(const std::wstring& key) {
  const auto failure = failed_at_ns_.find(key);
  if (failure == failed_at_ns_.end()) return false;
  if (now_ns_() - failure->second < kRetryAfterNs) return true;
  failed_at_ns_.erase(failure);
  return false;
}

void ProcessIcons::NoteFailure(std::wstring key) {
  const std::int64_t now = now_ns_();
  if (failed_at_ns_.size() >= kMaxFailures) {
    std::erase_if(failed_at_ns_, [now](const auto& failure) { return now - failure.second >= kRetryAfterNs; });
  }
  if (failed_at_ns_.size() < kMaxFailures) failed_at_ns_[std::move(key)] = now;
}

void ProcessIcons::TakeResolvedProcessIcons() {
  for (auto& [key, icon] : resolver_.TakeResults()) {
    if (!icon) {
      NoteFailure(std::move(key));
    } else if (!IsFull()) {
      icons_.try_emplace(std::move(key), std::move(icon));
    }
  }
}

void ProcessIcons::ClearProcessIconCache() {
  resolver_.ClearPending();
  generic_.Reset();
  icons_.clear();
  failed_at_ns_.clear();
}

}  // namespace zorv::host
