// Name, signal and channel of the connected Wi-Fi networks. They are off until the user turns them on, and the WLAN
// service can be slow, so they are read in the background and a pass gets the last result. Includes no Windows header.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/model/sample_request.h"

namespace zorv::providers {

struct WifiDetails {
  std::string ssid;  // as broadcast: up to 32 bytes in no particular encoding
  double signalPercent = 0;
  std::uint64_t channelFrequencyHz = 0;  // 0 when unknown
};

// By the interface's identity.
using WifiDetailsMap = std::map<std::string, WifiDetails>;

// For the whole program, from any thread. Every change voids all results so far, and the reads under way.
void SetWifiDetailsEnabled(bool enabled);

// The switch's state in bit 0, and above it a count of its changes.
using WifiSwitchWord = std::uint64_t;
// Whether the details are on, and have not been switched since `word`.
bool WifiDetailsStillWanted(WifiSwitchWord word);

// Blocks. Gives up with nothing as soon as the details are no longer wanted.
WifiDetailsMap ReadWifiMetadata(WifiSwitchWord word);

// Used on the sampling thread only. A discontinuity leaves it alone.
class WindowsWifiMetadataState {
 public:
  using Reader = std::function<WifiDetailsMap(WifiSwitchWord)>;

  explicit WindowsWifiMetadataState(Reader reader = ReadWifiMetadata);
  ~WindowsWifiMetadataState();

  // Starts a read when one is due, and never waits for it.
  WifiDetailsMap Poll(const core::SampleRequest& request, std::int64_t now);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zorv::providers
