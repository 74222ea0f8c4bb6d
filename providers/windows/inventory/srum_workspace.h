// The private folder that holds a copy of the usage database for the length of one read. Usable from any thread.
#pragma once

#include <string>
#include <utility>

namespace zorv::providers {

// The SID that owns what this process creates: Administrators in an elevated run. Empty on failure.
std::wstring TokenOwnerSid();

// Where workspaces go, and whose they are.
struct SrumScratchPlace {
  std::wstring folder;
  std::wstring ownerSid = TokenOwnerSid();
};

// Only the owner and SYSTEM can enter the folder, since only administrators may read the original.
// Empty on failure, and then the thread's last error says why.
std::wstring CreateSrumScratchWorkspace(const SrumScratchPlace& place);

// Refuses a link, another account's folder and a folder without our marker, and never descends.
bool RemoveSrumScratchWorkspace(const std::wstring& workspace, const std::wstring& owner_sid);

// Clears away what an interrupted read left more than an hour ago.
void CleanStaleSrumScratch(const SrumScratchPlace& place);

class SrumScratchWorkspace {
 public:
  SrumScratchWorkspace() = default;
  explicit SrumScratchWorkspace(const SrumScratchPlace& place)
      : owner_sid_(place.ownerSid), path_(CreateSrumScratchWorkspace(place)) {}
  SrumScratchWorkspace(SrumScratchWorkspace&& other) noexcept
      : owner_sid_(std::move(other.owner_sid_)), path_(std::exchange(other.path_, {})) {}
  ~SrumScratchWorkspace() {
    if (!path_.empty()) RemoveSrumScratchWorkspace(path_, owner_sid_);
  }

  const std::wstring& Path() const { return path_; }

 private:
  std::wstring owner_sid_, path_;
};

}  // namespace zorv::providers
