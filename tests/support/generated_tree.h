// A folder tree that exists only as a rule: every folder has the same files, and subfolders down to a depth.
#pragma once

#include <algorithm>
#include <functional>
#include <string>

#include "host/diskspace/directory_source.h"

namespace zorv::tests {

struct GeneratedTree final : host::IDirectorySource {
  int files = 1;    // in each folder, named "f0.txt" and so on
  int folders = 0;  // likewise, "d0"
  int depth = 0;
  std::function<bool(std::wstring_view path)> canList = [](std::wstring_view) { return true; };
  std::function<host::FileMeasure(std::wstring_view path)> measure = [](std::wstring_view) {
    return host::FileMeasure{10};
  };

  std::unique_ptr<host::IDirectoryListing> OpenDirectory(std::wstring_view path) override {
    if (!canList(path)) return nullptr;
    return std::make_unique<Listing>(files, std::ranges::count(path, L'\\') < depth ? folders : 0);
  }
  host::FileMeasure MeasureFileEntry(std::wstring_view path, const host::DirectoryEntry&) override {
    return measure(path);
  }

 private:
  // It begins as a real one does, and has a junction that must not be entered.
  class Listing final : public host::IDirectoryListing {
   public:
    Listing(int files, int folders) : files_(files), folders_(folders) {}

    std::optional<host::DirectoryEntry> Next() override {
      const int at = next_++;
      if (at < 0) return kHead[at + std::ssize(kHead)];
      if (at >= files_ + folders_) return std::nullopt;
      name_ = at < files_ ? L"f" + std::to_wstring(at) + L".txt" : L"d" + std::to_wstring(at - files_);
      return host::DirectoryEntry{.name = name_, .directory = at >= files_};
    }

   private:
    static constexpr host::DirectoryEntry kHead[] = {{L".", 0, true}, {L"..", 0, true}, {L"junction", 0, true, true}};
    int files_, folders_;
    int next_ = -static_cast<int>(std::size(kHead));
    std::wstring name_;
  };
};

}  // namespace zorv::tests
