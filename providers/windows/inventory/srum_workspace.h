// The private folder that holds a copy of the usage database for the length of one read. Usable from any thread.
#pragma once

#include <string>
#include <utility>

namespace zorv::providers {

// Only the token's owner and SYSTEM can enter the folder, since only administrators may read the original.
// Empty on failure, and then the thread's last error says why.
std::wstring CreateSrumScratchWorkspace(const std::wstring& temporary_folder);

// Refuses a link, another account's folder and a folder without our marker, and never descends.
bool RemoveSrumScratchWorkspace(const std::wstring& workspace);

// Clears away what an interrupted read left more than an hour ago.
void CleanStaleSrumScratch(const std::wstring& temporary_folder);

class SrumScratchWorkspace {
 public:
  SrumScratchWorkspace() = default;
  explicit SrumScratchWorkspace(std::wstring path) : path_(std::move(path)) {}
  SrumScratchWorkspace(SrumScratchWorkspace&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  ~SrumScratchWorkspace() {
    if (!path_.empty()) RemoveSrumScratchWorkspace(path_);
  }

  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
};

}  // namespace zorv::providers
