/*
 * Builds the text key of a graphics adapter from the strongest evidence it has: Plug and Play
 * paths first, then the PCI address, then the LUID, and last its hardware numbers, name and memory
 * sizes. AssignGpuIdentityKeys first keys each adapter by itself, then groups them by kind and key
 * and lengthens the keys inside a group of two or more. The path functions bring different
 * spellings of a device path to one text, so that neither case nor slashes can split one device
 * into two keys.
 */
#include "providers/windows/hardware/gpu/adapter_identity.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "core/model/lowercase.h"
#include "core/model/printf.h"
#include "providers/windows/hardware/stable_id_slug.h"

namespace zorv::providers {
namespace {

constexpr auto kNotFound = std::string_view::npos;

std::string Trim(std::string_view text, std::string_view unwanted) {
  const std::size_t first = text.find_first_not_of(unwanted);
  if (first == kNotFound) return {};
  return std::string(text.substr(first, text.find_last_not_of(unwanted) - first + 1));
}

std::string LowercaseWithSingleBackslashes(std::string_view path) {
  std::string text;
  // Stops at the first NUL and folds each run of slashes into one backslash. A path that starts
  // with "\\?\" therefore starts with "\?\" afterwards, which is the form NormalizeDevicePath
  // looks for.
  for (const char c : path.substr(0, path.find('\0'))) {
    if (c != '/' && c != '\\') {
      text += core::LowercaseAscii(c);
    } else if (!text.ends_with('\\')) {
      text += '\\';
    }
  }
  return text;
}

std::string LuidText(std::uint64_t luid) {
  return core::Printf("luid:%08x-%08x", static_cast<unsigned>(luid >> 32), static_cast<unsigned>(luid));
}

// The LUID's high part is signed, so the whole orders as a signed number.
auto DuplicateOrder(const DxCoreAdapterInfo* a) {
  // The cast LUID is a temporary and goes in by value; the other fields go in by reference, so
  // comparing copies no strings.
  return std::tuple_cat(
      std::tuple(static_cast<std::int64_t>(a->luid)),
      std::tie(a->location.pnpPaths, a->location.pciLocation, a->vendorId, a->deviceId, a->subsystemVendorId,
               a->subsystemId, a->revision, a->name, a->dedicatedMemoryBytes, a->sharedMemoryBytes));
}

}  // namespace

std::string NormalizeDevicePath(std::string_view path) {
  constexpr std::string_view kEnumKey = "\\enum\\", kInterfacePrefix = "\\?\\", kInterfaceClass = "\\{";
  std::string text = Trim(LowercaseWithSingleBackslashes(path), " \t\r\n");
  if (const std::size_t at = text.find(kEnumKey); at != kNotFound) {
    text.erase(0, at + kEnumKey.size());
  } else if (text.starts_with(kInterfacePrefix)) {
    text.erase(0, kInterfacePrefix.size());
    std::ranges::replace(text, '#', '\\');
    // "\\?\PCI#VEN_1002#3&11#{guid}" has become "pci\ven_1002\3&11\{guid}" by now and is cut to
    // "pci\ven_1002\3&11", the same text that a registry path ending in "\Enum\PCI\VEN_1002\3&11"
    // gives.
    text = text.substr(0, text.find(kInterfaceClass));
  }
  return Trim(text, "\\");
}

std::string DeviceInstanceIdOfKeyPath(std::string_view key_path) {
  constexpr std::string_view kEnumKey = "\\Enum\\";
  const std::size_t at = key_path.find(kEnumKey);
  if (at == kNotFound) return {};
  const std::string_view id = key_path.substr(at + kEnumKey.size());
  const std::size_t first = id.find('\\');
  const std::size_t second = first == kNotFound ? kNotFound : id.find('\\', first + 1);
  if (second == kNotFound) return {};
  // Cuts before a third backslash, if there is one: "PCI\VEN_1002\3&11\Device Parameters" gives
  // "PCI\VEN_1002\3&11". The case is kept, unlike in NormalizeDevicePath.
  return std::string(id.substr(0, id.find('\\', second + 1)));
}

std::string MakeGpuIdentityKey(const DxCoreAdapterInfo& adapter) {
  const AdapterPciLocation& location = adapter.location;
  if (!location.pnpPaths.empty()) return "pnp:" + MakeStableIdSlug(NormalizeDevicePath(location.pnpPaths));

  const std::string hardware =
      core::Printf("ven-%08x-dev-%08x-subven-%08x-subsys-%08x-rev-%08x", adapter.vendorId, adapter.deviceId,
                   adapter.subsystemVendorId, adapter.subsystemId, adapter.revision);
  if (!location.pciLocation.empty()) return location.pciLocation + "|" + hardware;
  // Windows hands out LUIDs anew at each boot, so a key made here holds only until the next
  // restart.
  if (adapter.luid != 0) return LuidText(adapter.luid) + "|" + hardware;

  std::string key = "hardware:" + hardware + "|name:" + MakeStableIdSlug(NormalizeDevicePath(adapter.name));
  key += adapter.integrated ? "|integrated" : "|discrete";
  key += adapter.detachable ? "|detachable" : "|fixed";
  if (adapter.dedicatedMemoryBytes) key += "|dedicated:" + std::to_string(*adapter.dedicatedMemoryBytes);
  if (adapter.sharedMemoryBytes) key += "|shared:" + std::to_string(*adapter.sharedMemoryBytes);
  return key;
}

void AssignGpuIdentityKeys(std::span<DxCoreAdapterInfo> adapters) {
  std::map<std::pair<core::DeviceKind, std::string>, std::vector<DxCoreAdapterInfo*>> groups;
  for (DxCoreAdapterInfo& adapter : adapters) {
    adapter.key = MakeGpuIdentityKey(adapter);
    groups[{adapter.kind, adapter.key}].push_back(&adapter);
  }
  for (auto& [identity, members] : groups) {
    if (members.size() < 2) continue;
    // Sorting by the adapters' own fields keeps the numbering below independent of the order in
    // which they were listed, except between full equals, which keep their input order.
    std::ranges::stable_sort(members, {}, DuplicateOrder);
    int position = 0;
    for (DxCoreAdapterInfo* member : members) {
      ++position;
      // The position counts all members, also those that use their LUID instead: LUIDs 0, 0 and 7
      // give "|duplicate:1", "|duplicate:2" and "|luid:00000000-00000007".
      member->key += member->luid != 0 ? "|" + LuidText(member->luid) : "|duplicate:" + std::to_string(position);
    }
  }
}

}  // namespace zorv::providers
