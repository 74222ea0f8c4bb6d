#include <windows.h>

#include <wlanapi.h>

#include <algorithm>
#include <optional>
#include <span>

#include "platform/late_bound.h"
#include "platform/owned.h"
#include "providers/windows/system/guid_text.h"
#include "providers/windows/system/network_table.h"
#include "providers/windows/system/wifi_metadata.h"

namespace zorv::providers {
namespace {

constexpr DWORD kClientVersion = 2;
constexpr DWORD kMaximumInterfaces = 0x20000;
constexpr DWORD kMaximumAccessPoints = 0x10000;

static_assert(sizeof(WLAN_INTERFACE_INFO) == 532 && sizeof(WLAN_CONNECTION_ATTRIBUTES) == 604 &&
              sizeof(WLAN_BSS_ENTRY) == 360 && offsetof(WLAN_BSS_ENTRY, ulChCenterFrequency) == 92);
static_assert(wlan_intf_opcode_current_connection == 7 && wlan_interface_state_connected == 1 &&
              dot11_BSS_type_infrastructure == 1 && dot11_BSS_type_any == 3);

// Servers come without the library. Once loaded it stays, because a detached read may outlive any owner.
struct WlanApi {
  HMODULE library = platform::LoadSystemLibrary(L"wlanapi.dll").Detach();
  decltype(&WlanOpenHandle) open = platform::FindExport<decltype(WlanOpenHandle)>(library, "WlanOpenHandle");
  decltype(&WlanCloseHandle) close = platform::FindExport<decltype(WlanCloseHandle)>(library, "WlanCloseHandle");
  decltype(&WlanFreeMemory) free = platform::FindExport<decltype(WlanFreeMemory)>(library, "WlanFreeMemory");
  decltype(&WlanEnumInterfaces) listInterfaces =
      platform::FindExport<decltype(WlanEnumInterfaces)>(library, "WlanEnumInterfaces");
  decltype(&WlanQueryInterface) query =
      platform::FindExport<decltype(WlanQueryInterface)>(library, "WlanQueryInterface");
  decltype(&WlanGetNetworkBssList) listAccessPoints =
      platform::FindExport<decltype(WlanGetNetworkBssList)>(library, "WlanGetNetworkBssList");

  bool Complete() const { return open && close && free && listInterfaces && query && listAccessPoints; }
};

const WlanApi& Wlan() {
  static const WlanApi kApi;
  return kApi;
}

void CloseClient(HANDLE client) { Wlan().close(client, nullptr); }
void FreeReply(void* reply) { Wlan().free(reply); }

template <typename Reply>
using OwnedReply = platform::Owned<Reply*, FreeReply>;

std::optional<WLAN_CONNECTION_ATTRIBUTES> QueryConnection(HANDLE client, const GUID& adapter) {
  OwnedReply<void> reply;
  DWORD size = 0;
  const DWORD error =
      Wlan().query(client, &adapter, wlan_intf_opcode_current_connection, nullptr, &size, reply.Put(), nullptr);
  if (error != ERROR_SUCCESS || !reply || size < sizeof(WLAN_CONNECTION_ATTRIBUTES)) return std::nullopt;
  return *static_cast<const WLAN_CONNECTION_ATTRIBUTES*>(reply.Get());
}

// 0 when the access point is not in the list.
std::uint64_t ChannelFrequencyHz(HANDLE client, const GUID& adapter, WLAN_CONNECTION_ATTRIBUTES& connection) {
  WLAN_ASSOCIATION_ATTRIBUTES& association = connection.wlanAssociationAttributes;
  const DOT11_BSS_TYPE type =
      association.dot11BssType == dot11_BSS_type_any ? dot11_BSS_type_infrastructure : association.dot11BssType;
  OwnedReply<WLAN_BSS_LIST> list;
  const DWORD error = Wlan().listAccessPoints(client, &adapter, &association.dot11Ssid, type,
                                              connection.wlanSecurityAttributes.bSecurityEnabled, nullptr, list.Put());
  if (error != ERROR_SUCCESS || !list) return 0;

  const DWORD count = std::min(list->dwNumberOfItems, kMaximumAccessPoints);
  for (const WLAN_BSS_ENTRY& point : std::span(list->wlanBssEntries, count)) {
    if (std::ranges::equal(point.dot11Bssid, association.dot11Bssid)) return point.ulChCenterFrequency * 1000ull;
  }
  return 0;
}

WifiDetails DescribeConnection(HANDLE client, const GUID& adapter, WLAN_CONNECTION_ATTRIBUTES& connection) {
  const WLAN_ASSOCIATION_ATTRIBUTES& association = connection.wlanAssociationAttributes;
  const DOT11_SSID& ssid = association.dot11Ssid;
  return {.ssid = {ssid.ucSSID, ssid.ucSSID + std::min<std::size_t>(ssid.uSSIDLength, std::size(ssid.ucSSID))},
          .signalPercent = std::min<double>(association.wlanSignalQuality, 100),
          .channelFrequencyHz = ChannelFrequencyHz(client, adapter, connection)};
}

}  // namespace

// Windows treats these calls as asking for the user's location, so the switch is looked at again before each.
WifiDetailsMap ReadWifiMetadata(WifiSwitchWord word) {
  if (!WifiDetailsStillWanted(word) || !Wlan().Complete()) return {};
  platform::Owned<HANDLE, CloseClient> client;
  DWORD negotiated_version = 0;
  if (Wlan().open(kClientVersion, nullptr, &negotiated_version, client.Put()) != ERROR_SUCCESS) return {};
  OwnedReply<WLAN_INTERFACE_INFO_LIST> list;
  if (Wlan().listInterfaces(client.Get(), nullptr, list.Put()) != ERROR_SUCCESS || !list) return {};
  if (list->dwNumberOfItems > kMaximumInterfaces) return {};

  WifiDetailsMap details;
  for (const WLAN_INTERFACE_INFO& adapter : std::span(list->InterfaceInfo, list->dwNumberOfItems)) {
    const std::string identity = InterfaceIdentity(GuidText(adapter.InterfaceGuid), 0);
    if (adapter.isState != wlan_interface_state_connected || identity.empty()) continue;
    if (!WifiDetailsStillWanted(word)) return {};
    auto connection = QueryConnection(client.Get(), adapter.InterfaceGuid);
    if (!connection) continue;
    if (!WifiDetailsStillWanted(word)) return {};
    details.try_emplace(identity, DescribeConnection(client.Get(), adapter.InterfaceGuid, *connection));
  }
  return details;
}

}  // namespace zorv::providers
