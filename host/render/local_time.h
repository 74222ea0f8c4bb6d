// A moment as the user's own clock and calendar show it. Usable from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace zorv::host {

// `ticks` are 100 ns units since 1601. Empty for 0, which stands for a time that is not known, and on failure.
std::wstring FormatLocalFileTime(std::uint64_t ticks);

}  // namespace zorv::host
