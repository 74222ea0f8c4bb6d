// Path texts, and which of them the program trusts with its own files. Usable from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::platform {

inline constexpr std::size_t kMaxGuardedPathLength = 32'000;
inline constexpr std::size_t kMaxGuardedPathComponents = 128;

// Appends as std::filesystem does: a part with a root of its own replaces the folder's.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view part);

// A normalised path on a local fixed drive, written with its drive letter.
struct GuardedPath {
  std::wstring path;
  std::wstring root;                     // such as "C:\"
  std::vector<std::wstring> components;  // the names below the root

  std::wstring Parent() const;
};

// Refuses relative, network and device paths, other kinds of drive, data streams and a trailing separator.
std::optional<GuardedPath> ParseGuardedPath(std::wstring_view text);

}  // namespace zorv::platform
