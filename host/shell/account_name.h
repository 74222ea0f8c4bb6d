// An account as the tables show it. Usable from any thread.
#pragma once

#include <string_view>

namespace zorv::host {

// Without its domain, unless the user asked for full names.
constexpr std::string_view DisplayAccountName(std::string_view account, bool full_name) {
  const std::size_t backslash = account.rfind('\\');
  return full_name || backslash == std::string_view::npos ? account : account.substr(backslash + 1);
}

}  // namespace zorv::host
