#include "host/render/catalogue.h"

#include <cstdint>
#include <optional>

#include "core/model/byte_reader.h"
#include "platform/utf.h"

namespace zorv::host {
namespace {

constexpr std::uint32_t kLittleEndianMagic = 0x950412de;

struct MoHeader {
  std::uint32_t magic, revision, count, originalsOffset, translationsOffset;
};

struct MoString {
  std::uint32_t length, offset;
};

std::optional<std::wstring> ReadString(std::span<const std::byte> file, std::size_t table, std::size_t index) {
  const auto entry = core::ReadAt<MoString>(file, table + index * sizeof(MoString));
  if (!entry || std::size_t{entry->offset} + entry->length > file.size()) return std::nullopt;
  return platform::Utf8ToWide({reinterpret_cast<const char*>(file.data()) + entry->offset, entry->length});
}

}  // namespace

Catalogue::Catalogue(std::span<const unsigned char> mo_file) {
  const std::span file = std::as_bytes(mo_file);
  const auto header = core::ReadAt<MoHeader>(file, 0);
  if (!header || header->magic != kLittleEndianMagic) return;
  for (std::size_t index = 0; index < header->count; ++index) {
    std::optional english = ReadString(file, header->originalsOffset, index);
    std::optional translated = ReadString(file, header->translationsOffset, index);
    if (!english || !translated) return;
    // The empty text's entry is the catalogue's own header.
    if (!english->empty()) texts_.emplace(std::move(*english), std::move(*translated));
  }
}

std::wstring Catalogue::Translate(std::wstring_view english) const {
  if (const auto entry = texts_.find(english); entry != texts_.end()) return entry->second;
  if (english.ends_with(L':')) {
    const auto label = texts_.find(english.substr(0, english.size() - 1));
    if (label != texts_.end()) return label->second + L':';
  }
  return std::wstring(english);
}

std::wstring_view Catalogue::Find(std::wstring_view english) const {
  const auto entry = texts_.find(english);
  return entry != texts_.end() ? std::wstring_view(entry->second) : english;
}

std::wstring Catalogue::Translate(std::wstring_view context, std::wstring_view english) const {
  const std::wstring key = std::wstring(context).append(1, L'\x04').append(english);
  if (const auto entry = texts_.find(key); entry != texts_.end()) return entry->second;
  return std::wstring(english);
}

}  // namespace zorv::host
