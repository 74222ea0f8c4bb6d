/*
 * Judges from registry values and event log records which Windows is running and how it last went
 * down. The free functions work on values already read. ShutdownLogScan is fed runs of records,
 * newest first, and keeps its verdict between calls, so feeding ends once Feed returns false and
 * the verdict is asked for afterwards.
 */
#include "providers/windows/system/boot_facts.h"

#include "core/model/lowercase.h"

namespace zorv::providers {
namespace {

constexpr std::uint64_t kSecondsOfLogBeforeBoot = 300;

// The fixed part of EVENTLOGRECORD; the source's name follows it.
struct EventRecord {
  std::uint32_t length, signature, number, timeGenerated, timeWritten;
  std::uint16_t code, severityAndFacility;
  std::uint32_t unused[8];
};
static_assert(sizeof(EventRecord) == 56);

struct FaultEvent {
  std::uint16_t code;
  std::u16string_view source;  // in lower case
  std::string_view verdict;
};

constexpr FaultEvent kFaultEvents[] = {
    {1001, u"bugcheck", kBugcheckShutdown},
    {6008, u"eventlog", kUnexpectedShutdown},
    {41, u"microsoft-windows-kernel-power", kUnexpectedShutdown},
};

// Goes one step past the source's length, so the terminator must match too and a longer name with
// the same beginning is refused.
bool HasSource(core::ByteSpan record, std::u16string_view source) {
  for (std::size_t i = 0; i <= source.size(); ++i) {
    const auto letter = core::ReadAt<char16_t>(record, sizeof(EventRecord) + i * sizeof(char16_t));
    if (!letter || core::LowercaseAscii(*letter) != (i < source.size() ? source[i] : u'\0')) return false;
  }
  return true;
}

}  // namespace

std::string CorrectProductName(std::string product_name, std::uint32_t build_number) {
  constexpr std::uint32_t kFirstWindows11Build = 22'000;
  constexpr std::string_view kOldName = "Windows 10";
  if (build_number >= kFirstWindows11Build && product_name.starts_with(kOldName)) {
    product_name.replace(0, kOldName.size(), "Windows 11");
  }
  return product_name;
}

std::string FormatBuildText(const std::string& build, std::optional<std::uint32_t> revision) {
  return !build.empty() && revision ? build + "." + std::to_string(*revision) : build;
}

std::optional<bool> IsFastStartupOn(const FastStartupSettings& settings) {
  // The policy can only force it on.
  const std::optional<std::uint32_t> hiberboot = settings.policy == 1u ? settings.policy : settings.local;
  // One switch known to be 0 settles it, even when the other is unknown.
  if (hiberboot == 0u || settings.hibernation == 0u) return false;
  if (hiberboot && settings.hibernation) return true;
  return std::nullopt;
}

bool ShutdownLogScan::Feed(core::ByteSpan records) {
  while (!records.empty()) {
    const auto event = core::ReadAt<EventRecord>(records, 0);
    // A length of 0 would keep the loop on the same record for ever, and one beyond the run would
    // reach outside it.
    if (!event || event->length < sizeof(EventRecord) || event->length > records.size()) return false;
    // The sum is 64 bits wide and cannot wrap. With a boot at 1,000,000, a record of 999,700 is
    // still examined and one of 999,699 ends the scan.
    if (event->timeGenerated + kSecondsOfLogBeforeBoot < boot_unix_seconds_) {
      if (!verdict_) verdict_ = kOrderlyShutdown;
      return false;
    }
    for (const FaultEvent& fault : kFaultEvents) {
      if (event->code == fault.code && HasSource(records.first(event->length), fault.source)) verdict_ = fault.verdict;
    }
    // A bugcheck also leaves the records of an unexpected shutdown, so only it settles the matter.
    if (verdict_ == kBugcheckShutdown) return false;
    records = records.subspan(event->length);
  }
  return true;
}

}  // namespace zorv::providers
