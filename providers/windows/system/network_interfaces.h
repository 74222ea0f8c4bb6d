// Reads the active network interfaces with their counters and addresses. Includes no Windows header; keeps no state.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "providers/windows/system/wifi_metadata.h"

namespace zorv::providers {

struct NetworkInterfaceRow {
  std::string identity;  // "guid:{...}", or "luid:" and a number
  std::uint32_t interfaceIndex = 0;
  std::uint64_t receivedBytes = 0, sentBytes = 0;
  std::uint64_t linkSpeed = 0;  // bits per second; 0 when unknown
  std::string name;
  std::string kind;  // "Ethernet", "Wi-Fi" and so on; empty for a type without a name
  std::string macAddress, ipv4Address, ipv6Address;
  bool isPrimary = false;  // carries the route to the internet
  std::string ssid;
  std::optional<double> signalPercent;
  std::optional<std::uint64_t> channelFrequencyHz;
};

struct NetworkInterfaceReadResult {
  std::vector<NetworkInterfaceRow> rows;  // sorted by identity, each once
  bool succeeded = false;
  bool cancelled = false;
  std::int64_t error = 0;
  std::string note;
};

NetworkInterfaceReadResult ReadNetworkInterfaces(const std::stop_token& stop, const WifiDetailsMap& wifi);

}  // namespace zorv::providers
