/*
 * Walks a paged list of services through one fixed buffer: it asks the source for a page, turns
 * each record into an entry with UTF-8 texts, and hands that to the visitor before the next page
 * overwrites it. The resume handle of one answer is the input of the next call. A fault, a stop
 * request or a page without an error ends the walk, and the last page goes back with the outcome.
 */
#include "providers/windows/inventory/service_enumeration.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/win32_errors.h"
#include "providers/windows/inventory/bounded_text.h"

namespace zorv::providers {
namespace {

constexpr std::size_t kPageBytes = 256 << 10;
constexpr int kMostPages = 64;

std::optional<ServiceEntry> ParseEntry(core::ByteSpan page, std::size_t index) {
  const auto record = core::ReadAt<ServiceRecord>(page, index * sizeof(ServiceRecord));
  std::optional<std::string> name = record ? BoundedWideToUtf8(record->nameAddress, page) : std::nullopt;
  // A missing or empty name spoils the whole entry, while a malformed display name is left for the
  // visitor to judge.
  if (!name || name->empty()) return std::nullopt;
  return ServiceEntry{std::move(*name), BoundedWideToUtf8(record->displayNameAddress, page), record->type,
                      record->state, record->processId};
}

}  // namespace

ServiceListOutcome EnumerateServices(const ServicePageSource& source, std::size_t entry_limit,
                                     const std::stop_token& stop,
                                     const std::function<ServiceListFault(ServiceEntry)>& visit) {
  using enum ServiceListFault;
  std::vector<std::byte> buffer(kPageBytes);
  ServicePage page;
  std::size_t entries = 0;
  for (int pages = 0; !stop.stop_requested(); ++pages) {
    if (pages == kMostPages) return {kPageLimit, page};
    // The walk would otherwise take bytes left from the page before for part of this one. The
    // first page needs no clearing, as the vector starts zeroed.
    if (pages > 0) std::ranges::fill(buffer, std::byte{});
    page = source(buffer, page.resumeHandle);
    if (page.error != 0 && page.error != platform::kErrorMoreData) return {kCallFailed, page};
    // A record is 56 bytes with its padding, so 262,144 / 56 lets at most 4,681 through, and the
    // loop below stays inside the buffer.
    if (page.count > kPageBytes / sizeof(ServiceRecord)) return {kInvalidCount, page};

    for (std::size_t i = 0; i < page.count; ++i) {
      if (stop.stop_requested()) return {kCancelled, page};
      // Counts across pages: exactly entry_limit entries pass, and one more fails before it is
      // parsed.
      if (entries++ == entry_limit) return {kEntryLimit, page};
      std::optional<ServiceEntry> entry = ParseEntry(buffer, i);
      const ServiceListFault fault = entry ? visit(std::move(*entry)) : kInvalidText;
      if (fault != kNone) return {fault, page};
    }
    if (page.error == 0) return {kNone, page};
    // More was promised, but handle 0 would start again at the first page, and an empty page
    // brings the walk no further.
    if (page.resumeHandle == 0 || page.count == 0) return {kNoProgress, page};
  }
  return {kCancelled, page};
}

}  // namespace zorv::providers
