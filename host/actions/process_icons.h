// The icons of programs, by path: a bounded cache in front of the resolver. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "core/model/clock.h"
#include "host/actions/process_icon_resolver.h"
#include "host/shell/page_host.h"
#include "host/shell/process_links.h"

namespace zorv::host {

class ProcessIcons final : public IProcessIcons {
 public:
  static constexpr std::size_t kMaxIcons = 256;  // the generic one among them
  static constexpr std::size_t kMaxFailures = 512;
  static constexpr std::int64_t kRetryAfterNs = 60 * core::kNsPerSecond;

  ProcessIcons(MessageRouter& messages, SnapshotFeed& snapshots, PageHost& pages,
               ProcessIconSource source = ShellProcessIconSource,
               std::function<std::int64_t()> now_ns = core::SteadyNowNs,
               IconThreadStarter start_thread = StartIconThread);

  HICON ProcessIconFor(const core::ProcessSnapshot& process) override;

 private:
  HICON GenericIcon();
  bool IsFull() const { return icons_.size() + 1 >= kMaxIcons; }
  bool FailedRecently(const std::wstring& key);
  void NoteFailure(std::wstring key);
  void TakeResolvedProcessIcons();
  void ClearProcessIconCache();

  std::function<std::int64_t()> now_ns_;
  int dpi_;
  platform::OwnedIcon generic_;
  // Both by the path in lower case.
  std::unordered_map<std::wstring, platform::OwnedIcon> icons_;
  std::unordered_map<std::wstring, std::int64_t> failed_at_ns_;
  std::wstring path_, key_;  // of the last row asked for
  ProcessIconResolver resolver_;
};

}  // namespace zorv::host
