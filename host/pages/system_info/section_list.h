// The list of sections at the left of the System Info page, under the names of their categories.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/pages/system_info/system_info_tree.h"
#include "host/shell/page_host.h"

namespace zorv::host {

class SectionList {
 public:
  SectionList(MessageRouter& messages, PageHost& pages, std::function<void()> on_choice);

  HWND Window() const { return window_; }
  // It survives snapshots and page changes, for as long as the tree has that section.
  const std::wstring& ChosenId() const { return chosen_id_; }

  void SetSystemInfoCategories(const std::vector<SystemInfoCategory>& tree);
  // Shows this section from now on, once the tree has it.
  void Choose(std::wstring_view id);

 private:
  struct Entry {
    std::wstring id;
    std::wstring title;
    std::wstring category;  // on a category's first section only

    bool operator==(const Entry&) const = default;
  };

  MessageResult HandleNotification(const Message& message);
  void PaintEntry(const DRAWITEMSTRUCT& item) const;

  std::function<void()> on_choice_;
  std::vector<Entry> entries_;
  std::wstring chosen_id_;
  HWND window_;
};

}  // namespace zorv::host
