#include "providers/windows/system/process_detail_records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/utf.h"

namespace zorv::providers {
namespace {

constexpr std::size_t kPageSize = 4096;
constexpr std::size_t kMaximumEnvironmentBytes = 1 << 20;

struct HandleTableEntry {
  std::uint64_t object, processId, value, unused[2];
};
static_assert(sizeof(HandleTableEntry) == 40);

void AppendUtf16(std::u16string& text, core::ByteSpan bytes) {
  const std::size_t start = text.size(), count = bytes.size() / sizeof(char16_t);
  text.resize(start + count);
  if (count != 0) std::memcpy(text.data() + start, bytes.data(), count * sizeof(char16_t));
}

// An unterminated last piece is no entry.
std::vector<std::string> SplitEnvironment(std::u16string_view block) {
  std::vector<std::string> entries;
  for (std::size_t end = 0; (end = block.find(u'\0')) != 0 && end != block.npos; block.remove_prefix(end + 1)) {
    entries.push_back(platform::ToUtf8(block.substr(0, end)));
  }
  return entries;
}

}  // namespace

std::u16string TextWithinReply(const CountedString& text, core::ByteSpan reply, std::uint64_t reply_address) {
  if (text.address == 0 || text.address < reply_address) return {};
  const std::uint64_t offset = text.address - reply_address;
  const auto bytes = core::SliceAt(reply, offset, text.bytes);
  std::u16string result;
  if (bytes && offset % sizeof(char16_t) == 0 && text.bytes % sizeof(char16_t) == 0) AppendUtf16(result, *bytes);
  return result;
}

std::u16string LeadingText(core::ByteSpan reply) {
  const auto text = core::ReadAt<CountedString>(reply, 0);
  return text ? TextWithinReply(*text, reply, reinterpret_cast<std::uintptr_t>(reply.data())) : u"";
}

std::optional<std::vector<std::string>> ReadEnvironmentBlock(const MemoryReader& read, std::uint64_t address) {
  if (address == 0 || address % sizeof(char16_t) != 0) return std::nullopt;
  constexpr std::u16string_view kEnd(u"\0\0", 2);
  std::u16string block;
  std::array<std::byte, kPageSize> page{};
  for (std::size_t total = 0; total < kMaximumEnvironmentBytes;) {
    // A piece never crosses a page boundary: the next page may be unmapped, which would fail the whole piece.
    const std::size_t size = std::min(kPageSize - (address + total) % kPageSize, kMaximumEnvironmentBytes - total);
    const auto piece = std::span(page).first(size);
    if (!read(address + total, piece)) break;
    total += size;
    const std::size_t unsearched = block.empty() ? 0 : block.size() - 1;
    AppendUtf16(block, piece);
    if (block.find(kEnd, unsearched) != block.npos) break;
  }
  if (block.empty()) return std::nullopt;
  return SplitEnvironment(block);
}

std::vector<std::uint64_t> HandleValuesOfProcess(core::ByteSpan table, std::uint32_t pid) {
  constexpr std::size_t kFirstEntryOffset = 16;
  const std::uint64_t count = core::ReadAt<std::uint64_t>(table, 0).value_or(0);
  std::vector<std::uint64_t> values;
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto entry = core::ReadAt<HandleTableEntry>(table, kFirstEntryOffset + i * sizeof(HandleTableEntry));
    if (!entry) break;
    if (entry->processId == pid) values.push_back(entry->value);
  }
  return values;
}

}  // namespace zorv::providers
