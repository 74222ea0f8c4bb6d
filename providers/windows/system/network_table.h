// Decides which entries of Windows' interface table are worth a row. The table lists every layer and filter of an
// adapter, each with the same traffic. Includes no Windows header.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "providers/windows/system/network_interfaces.h"

namespace zorv::providers {

struct InterfaceTraits {
  std::uint32_t type = 0;  // an IF_TYPE number
  bool up = false;
  bool filter = false;
  bool hasAnyAddress = false;  // physical, IPv4 or IPv6
};

struct InterfaceStackPair {
  std::uint32_t higher = 0, lower = 0;  // interface indexes
};

bool IsReportedInterface(const InterfaceTraits& traits);
const char* NetworkInterfaceKindName(std::uint32_t type);
std::string FormatPhysicalAddress(std::span<const std::uint8_t> address);
// Empty when there is neither a GUID nor a LUID.
std::string InterfaceIdentity(const std::string& guid_text, std::uint64_t luid);

void AttachWifiDetails(NetworkInterfaceRow& row, const WifiDetailsMap& wifi);
// Drops the rows without an IP address that lie, at any depth, beneath a row with one.
void DropLowerOnlyInterfaces(std::vector<NetworkInterfaceRow>& rows, std::span<const InterfaceStackPair> stack);
// Of rows with one identity the first stays, with the largest of their counters.
void SortAndMergeInterfaces(std::vector<NetworkInterfaceRow>& rows);

}  // namespace zorv::providers
