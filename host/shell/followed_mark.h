// What stands before the name of the process that the user follows.
#pragma once

#include <string_view>

namespace zorv::host {

inline constexpr std::wstring_view kFollowedMark = L"📌 ";

constexpr std::wstring_view WithoutFollowedMark(std::wstring_view name) {
  return name.starts_with(kFollowedMark) ? name.substr(kFollowedMark.size()) : name;
}

}  // namespace zorv::host
