// UTF-16 texts inside buffers that Windows filled. Neither the addresses nor the terminators are taken on trust.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/byte_reader.h"

namespace zorv::providers {

// The units before the first NUL; nothing when there is no NUL.
std::optional<std::u16string> TerminatedUtf16(core::ByteSpan bytes);

// Unlike ToUtf8, tells a text that is not valid UTF-16 from an empty one.
std::optional<std::string> StrictUtf8(std::u16string_view text);
std::optional<std::string> StrictUtf8(std::wstring_view text);

// The text at `address`, which must lie aligned and terminated inside `buffer`.
std::optional<std::string> BoundedWideToUtf8(std::uintptr_t address, core::ByteSpan buffer);

}  // namespace zorv::providers
