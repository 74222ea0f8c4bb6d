/*
 * Applies the rules that reduce interface entries to reportable rows, working on plain values
 * without calling Windows. Entries are first judged singly by their traits; finished rows are then
 * dropped by their place in the interface stack and merged by identity. That identity text is the
 * shared key: it finds an interface's Wi-Fi details and joins duplicate rows.
 */
#include "providers/windows/system/network_table.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/model/printf.h"

namespace zorv::providers {
namespace {

constexpr std::uint32_t kEthernet = 6, kLoopback = 24, kWifi = 71;

struct KindName {
  std::uint32_t type;
  const char* name;
};

constexpr KindName kKindNames[] = {{kEthernet, "Ethernet"}, {23, "PPP"},       {kWifi, "Wi-Fi"},
                                   {131, "Tunnel"},         {243, "Cellular"}, {244, "Cellular"}};

// Walks down from every addressed interface and collects the unaddressed ones it reaches. With the
// pairs 10 over 7 and 7 over 3, and only 10 addressed, the result is 7 and 3. If 7 has an address
// too, only 3 is collected.
std::unordered_set<std::uint32_t> FindLowerOnlyInterfaces(std::span<const InterfaceStackPair> stack,
                                                          const std::unordered_set<std::uint32_t>& addressed) {
  std::unordered_multimap<std::uint32_t, std::uint32_t> beneath;
  for (const auto [higher, lower] : stack) {
    // Index 0 marks the top or bottom of a stack, not an interface. Kept as a link, it would join
    // unrelated stacks.
    if (higher != 0 && lower != 0) beneath.emplace(higher, lower);
  }
  std::unordered_set<std::uint32_t> lower_only;
  std::vector<std::uint32_t> pending(addressed.begin(), addressed.end());
  while (!pending.empty()) {
    const auto [first, last] = beneath.equal_range(pending.back());
    pending.pop_back();
    for (auto pair = first; pair != last; ++pair) {
      const std::uint32_t lower = pair->second;
      // An index is queued only when first inserted, so shared layers are walked once and a cycle
      // in the stack can't loop forever.
      if (!addressed.contains(lower) && lower_only.insert(lower).second) pending.push_back(lower);
    }
  }
  return lower_only;
}

}  // namespace

bool IsReportedInterface(const InterfaceTraits& traits) {
  if (!traits.up || traits.filter || traits.type == kLoopback) return false;
  // Ethernet and Wi-Fi entries need some address; other types, such as PPP or a tunnel, pass
  // without one.
  return traits.hasAnyAddress || (traits.type != kEthernet && traits.type != kWifi);
}

const char* NetworkInterfaceKindName(std::uint32_t type) {
  const auto* known = std::ranges::find(kKindNames, type, &KindName::type);
  return known != std::end(kKindNames) ? known->name : "";
}

std::string FormatPhysicalAddress(std::span<const std::uint8_t> address) {
  std::string text;
  // The bytes 0x00, 0x1A, 0x2B give "00:1A:2B"; no bytes give empty text.
  for (const std::uint8_t byte : address) text += core::Printf(text.empty() ? "%02X" : ":%02X", byte);
  return text;
}

std::string InterfaceIdentity(const std::string& guid_text, std::uint64_t luid) {
  if (!guid_text.empty()) return "guid:" + guid_text;
  return luid != 0 ? "luid:" + std::to_string(luid) : "";
}

void AttachWifiDetails(NetworkInterfaceRow& row, const WifiDetailsMap& wifi) {
  const auto found = wifi.find(row.identity);
  if (found == wifi.end()) return;
  const WifiDetails& details = found->second;
  row.ssid = details.ssid;
  row.signalPercent = details.signalPercent;
  // A frequency of 0 means unknown and leaves the optional empty.
  if (details.channelFrequencyHz != 0) row.channelFrequencyHz = details.channelFrequencyHz;
}

void DropLowerOnlyInterfaces(std::vector<NetworkInterfaceRow>& rows, std::span<const InterfaceStackPair> stack) {
  std::unordered_set<std::uint32_t> addressed;
  for (const NetworkInterfaceRow& row : rows) {
    // A MAC address does not count here, unlike in IsReportedInterface.
    if (!row.ipv4Address.empty() || !row.ipv6Address.empty()) addressed.insert(row.interfaceIndex);
  }
  const auto lower_only = FindLowerOnlyInterfaces(stack, addressed);
  std::erase_if(rows, [&](const NetworkInterfaceRow& row) { return lower_only.contains(row.interfaceIndex); });
}

void SortAndMergeInterfaces(std::vector<NetworkInterfaceRow>& rows) {
  // The merge compares neighbours only, so equal identities must be adjacent. A stable sort also
  // keeps them in table order, which decides the row that stays.
  std::ranges::stable_sort(rows, {}, &NetworkInterfaceRow::identity);
  std::vector<NetworkInterfaceRow> merged;
  for (NetworkInterfaceRow& row : rows) {
    if (merged.empty() || merged.back().identity != row.identity) {
      merged.push_back(std::move(row));
    } else {
      // Adding would count the same traffic twice: 500 and 480 bytes become 500, not 980.
      merged.back().receivedBytes = std::max(merged.back().receivedBytes, row.receivedBytes);
      merged.back().sentBytes = std::max(merged.back().sentBytes, row.sentBytes);
    }
  }
  rows = std::move(merged);
}

}  // namespace zorv::providers
