#include "providers/windows/inventory/srum_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/model/lowercase.h"
#include "platform/utf.h"

namespace zorv::providers {
namespace {

// A revision, a count of sub-authorities, a big-endian authority, and then the sub-authorities.
constexpr std::size_t kSidAuthorityOffset = 2, kSidHeaderBytes = 8, kMaxSubAuthorities = 15;

bool IsSid(core::ByteSpan blob) {
  if (blob.size() < kSidHeaderBytes || blob[0] != std::byte{1}) return false;
  const auto count = std::to_integer<std::size_t>(blob[1]);
  return count <= kMaxSubAuthorities && blob.size() == kSidHeaderBytes + count * sizeof(std::uint32_t);
}

std::string FormatSidText(core::ByteSpan sid) {
  std::uint64_t authority = 0;
  for (std::size_t at = kSidAuthorityOffset; at < kSidHeaderBytes; ++at) {
    authority = authority << 8 | std::to_integer<std::uint64_t>(sid[at]);
  }
  std::string text = "S-1-" + std::to_string(authority);
  for (std::size_t at = kSidHeaderBytes; const auto part = core::ReadAt<std::uint32_t>(sid, at); at += sizeof(*part)) {
    text += '-' + std::to_string(*part);
  }
  return text;
}

}  // namespace

std::string DecodeSrumIdBlob(core::ByteSpan blob) {
  if (IsSid(blob)) return FormatSidText(blob);
  std::u16string text;
  for (std::size_t at = 0; const auto unit = core::ReadAt<char16_t>(blob, at); at += sizeof(*unit)) text += *unit;
  while (text.ends_with(u'\0')) text.pop_back();
  return platform::ToUtf8(text);
}

std::uint64_t OleDateToUnixNanoseconds(double days) {
  constexpr double kUnixEpochDay = 25'569, kSecondsPerDay = 86'400;
  if (!std::isfinite(days) || days < kUnixEpochDay) return 0;
  const double ns = (days - kUnixEpochDay) * kSecondsPerDay * core::kNsPerSecond;
  return ns >= 0x1p64 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(ns);
}

std::string_view AppHistoryDisplayKey(std::string_view identity) {
  // "<package name>_<publisher id>!<application id>"
  if (identity.find('!') != std::string_view::npos) return identity.substr(0, identity.find_first_of("_!"));
  const std::size_t separator = identity.rfind('\\');
  const bool has_file_name = separator != std::string_view::npos && separator + 1 < identity.size();
  return has_file_name ? identity.substr(separator + 1) : identity;
}

void NotePackageActivity(std::string_view identity, std::uint64_t latest_ns, PackageActivity& activity) {
  if (identity.find_first_of("\\/") != std::string_view::npos) return;
  const std::string_view family = identity.substr(0, identity.find('!'));
  if (family.find('_') == std::string_view::npos) return;
  std::uint64_t& known = activity[core::LowercaseString(std::string(family))];
  known = std::max(known, latest_ns);
}

}  // namespace zorv::providers
