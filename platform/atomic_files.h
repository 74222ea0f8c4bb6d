// Durable files are never written in place: the bytes go to a temporary sibling, which is flushed and then moved over
// the target. A write that fails or is killed leaves the old file whole. Usable from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorv::platform {

// For the program's own files, under the rules of guarded_files.h. Creates missing folders, and clears away
// temporaries that an interrupted write left more than an hour ago.
bool WriteFileAtomically(const std::wstring& target, std::string_view bytes);

// For a path that the user chose, which may be anywhere. Creates missing folders.
bool WriteFileReplacing(const std::wstring& target, std::string_view bytes);

// Whether a temporary was last written more than an hour ago, so long that no write can still be under way on it.
bool IsStaleTemporary(const std::wstring& path);

// "<target>.tmp.<process id>.<milliseconds since boot>.<counter>"
std::wstring MakeTemporarySibling(const std::wstring& target, std::uint64_t counter);
// "<target>.tmp.<steady clock in nanoseconds>.<counter>", different at each call.
std::wstring MakeTimestampedTemporarySibling(const std::wstring& target);

}  // namespace zorv::platform
