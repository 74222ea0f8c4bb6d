/*
 * Turns a snapshot's capability entries into advice on missing temperature or power readings. An
 * entry's availability picks the sentence: an add-on to fetch, a restart with more rights, or
 * none. The thermal hint goes by its own entry first and may borrow the CPU hint, of which it
 * keeps the text alone.
 */
#include "host/render/telemetry_hint.h"

#include "host/render/text.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

using core::Availability;

constexpr std::wstring_view kWebScheme = L"https://";

// Without its scheme, and without the punctuation of the sentence around it. The provider gives its help page as
// "; see " and an address that has no scheme.
std::wstring_view FindWebAddress(std::wstring_view text) {
  // The scheme is tried first. In "; see a.b/c). More", the cut at the blank leaves "a.b/c).", and
  // the trim "a.b/c".
  for (const std::wstring_view lead_in : {kWebScheme, std::wstring_view(L"; see ")}) {
    const std::size_t start = text.find(lead_in);
    if (start == text.npos) continue;
    std::wstring_view address = text.substr(start + lead_in.size());
    address = address.substr(0, address.find_first_of(L" \t\r\n"));
    // Where nothing but punctuation is left, npos + 1 wraps to 0 and the address becomes empty.
    address = address.substr(0, address.find_last_not_of(L".,;)") + 1);
    // Plain words such as "; see above" have no dot and are passed over.
    if (address.find(L'.') != address.npos) return address;
  }
  return {};
}

// The capability's own text names the mechanism, in English; it is the page's to tell the user what that means.
TelemetryHint AddOnHint(const std::wstring& detail) {
  const std::wstring address(FindWebAddress(detail));
  if (address.empty()) {
    return {
        .text = TranslateText(
            L"Windows reports no CPU package temperature or power here. System Info shows why under Capabilities.")};
  }
  // The user reads the bare address, while the link gets its scheme back.
  return {.text = FormatPlaceholders(L"Ryzen temperature and power need a free add-on from AMD; see %1", {address}),
          .link = std::wstring(kWebScheme) + address,
          .linkText = address};
}

TelemetryHint ElevationHint() {
  // Translated once and used twice, so that the link's words are the same as those put into the
  // sentence.
  const std::wstring restart = TranslateText(L"Restart ZORV as administrator");
  return {.text = FormatPlaceholders(L"%1 to read Ryzen temperature and power", {restart}),
          .elevate = true,
          .linkText = restart};
}

}  // namespace

TelemetryHint CpuTelemetryHint(const core::SystemSnapshot& snapshot) {
  const auto entry = snapshot.capabilities.find("cpu.package.telemetry");
  if (entry == snapshot.capabilities.end()) return {};
  switch (entry->second.availability) {
    case Availability::kLimited:
    case Availability::kUnavailable:
      return AddOnHint(Utf8ToWide(entry->second.mechanism));
    case Availability::kAccessDenied:
      return ElevationHint();
    default:
      return {};
  }
}

std::wstring ThermalTelemetryHint(const core::SystemSnapshot& snapshot) {
  const auto entry = snapshot.capabilities.find("thermal.sensors");
  // This can be empty: the CPU's entry may be missing too, or call for no advice.
  if (entry == snapshot.capabilities.end()) return CpuTelemetryHint(snapshot).text;
  const Availability availability = entry->second.availability;
  if (availability == Availability::kAvailable || availability == Availability::kLimited)
    return TranslateText(L"The temperature sensors have not reported yet.");
  // Denied access skips this and gets the general sentence at the end.
  if (availability == Availability::kUnavailable || availability == Availability::kNotApplicable) {
    if (TelemetryHint hint = CpuTelemetryHint(snapshot); !hint.text.empty()) return std::move(hint.text);
  }
  return TranslateText(L"Windows reports no temperatures here. System Info shows why under Capabilities.");
}

}  // namespace zorv::host
