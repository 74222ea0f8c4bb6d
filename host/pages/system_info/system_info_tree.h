// All that a snapshot says about the machine, as a tree of names and values. What it does not say is left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/system_snapshot.h"

namespace zorv::host {

// A section has its id for a name and its title for a value. Our own words are kept in English, as the export writes
// them, and marked for the page to translate.
struct SystemInfoNode {
  std::wstring name;
  std::wstring value;
  std::vector<SystemInfoNode> children;
  bool nameIsOurs = true;
  bool valueIsOurs = false;
};

struct SystemInfoCategory {
  std::wstring name;
  std::vector<SystemInfoNode> sections;
};

// The section under Diagnostics that says how each source of the snapshot fared.
inline constexpr wchar_t kProvidersSection[] = L"providers";

std::vector<SystemInfoCategory> BuildSystemInfoTree(const core::SystemSnapshot& snapshot);

// "windows.appHistory.srum" becomes "App history SRUM".
std::wstring ProviderDisplayName(std::wstring_view id);
std::wstring FormatShortDuration(std::uint64_t nanoseconds);

}  // namespace zorv::host
