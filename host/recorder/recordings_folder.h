// Where traces and videos go, and how they are named. Usable from any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::host {

// Asked at each use: the user can move the Documents folder while the program runs.
using FolderSource = std::function<std::wstring()>;

// "ZORV" in the user's documents; empty when those cannot be had.
std::wstring FlightRecorderFolder();
// With its missing parents. True when it is there afterwards.
bool CreateRecordingsFolder(const std::wstring& folder);

// The local time, as "20250101_0930".
std::wstring TraceFileStamp();

// The first of "base.ext", "base-2.ext" and so on up to `last_suffix` that is not taken.
std::optional<std::wstring> FirstFreePath(const std::wstring& folder, const std::wstring& base,
                                          std::wstring_view extension, unsigned last_suffix);

std::wstring FileNameOf(const std::wstring& path);
std::wstring FolderOf(const std::wstring& path);

}  // namespace zorv::host
