#include "providers/windows/system/wifi_metadata.h"

#include <atomic>
#include <optional>

#include "core/model/clock.h"
#include "core/sampling/background_read_mailbox.h"

namespace zorv::providers {
namespace {

constexpr WifiSwitchWord kOn = 1;
constexpr std::int64_t kReadPeriodNs = 2 * core::kNsPerSecond;

std::atomic<WifiSwitchWord> wifi_details_switch = 0;

}  // namespace

void SetWifiDetailsEnabled(bool enabled) {
  WifiSwitchWord word = wifi_details_switch;
  while (((word & kOn) != 0) != enabled && !wifi_details_switch.compare_exchange_weak(word, (word + 2) ^ kOn)) {
  }
}

bool WifiDetailsStillWanted(WifiSwitchWord word) { return (word & kOn) != 0 && word == wifi_details_switch; }

struct WindowsWifiMetadataState::Impl {
  struct ReadResult {
    WifiDetailsMap details;
    WifiSwitchWord generation = 0;
  };

  bool IsReadDue(std::int64_t now) const {
    return !lastRequestAt || now < *lastRequestAt || now - *lastRequestAt >= kReadPeriodNs;
  }

  Reader reader;
  SharedMailbox<ReadResult> mailbox = MakeMailbox<ReadResult>();
  ReadResult cached;
  std::optional<std::int64_t> lastRequestAt;  // within the cached generation
};

WindowsWifiMetadataState::WindowsWifiMetadataState(Reader reader) : impl_(std::make_unique<Impl>()) {
  impl_->reader = std::move(reader);
}

WindowsWifiMetadataState::~WindowsWifiMetadataState() { impl_->mailbox->Close(); }

WifiDetailsMap WindowsWifiMetadataState::Poll(const core::SampleRequest& request, std::int64_t now) {
  Impl& state = *impl_;
  const WifiSwitchWord word = wifi_details_switch;
  if (word != state.cached.generation) {
    state.cached = {.generation = word};
    state.lastRequestAt.reset();
  }
  if (auto result = state.mailbox->TakeResult(); result && result->generation == word)
    state.cached = std::move(*result);
  if ((word & kOn) == 0 || request.stopToken.stop_requested()) return {};

  if (state.IsReadDue(now) && !state.mailbox->IsReadInFlight()) {
    state.lastRequestAt = now;
    LaunchBackgroundRead(state.mailbox, now, [reader = state.reader, word] {
      return Impl::ReadResult{WifiDetailsStillWanted(word) ? reader(word) : WifiDetailsMap{}, word};
    });
  }
  return state.cached.details;
}

}  // namespace zorv::providers
