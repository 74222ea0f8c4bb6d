// What the values in the usage database mean. Includes no Windows header; usable from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/byte_reader.h"
#include "providers/windows/inventory/app_history.h"

namespace zorv::providers {

// An identity is stored as a SID or as UTF-16 text, with nothing to say which. Empty when it is neither.
std::string DecodeSrumIdBlob(core::ByteSpan blob);

// From days since 1899-12-30. Anything before 1970, and anything that is no date, gives 0.
std::uint64_t OleDateToUnixNanoseconds(double days);

// The name under which identities are merged: a package's name, or a program's file name.
std::string_view AppHistoryDisplayKey(std::string_view identity);

// Passes over an identity that is not a package's.
void NotePackageActivity(std::string_view identity, std::uint64_t latest_ns, PackageActivity& activity);

}  // namespace zorv::providers
