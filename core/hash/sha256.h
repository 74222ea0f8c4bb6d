// SHA-256 (FIPS 180-4) of bytes in memory, for deriving short, stable names from long texts. Usable from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorv::core {

std::array<std::uint8_t, 32> Sha256Digest(std::string_view bytes);

// 64 lower-case hexadecimal digits.
std::string Sha256HexDigest(std::string_view bytes);

}  // namespace zorv::core
