#include "host/render/telemetry_hint.h"

#include "host/render/text.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

using core::Availability;

constexpr std::wstring_view kWebScheme = L"https://";

// Without the punctuation of the sentence around it.
std::wstring_view FindWebLink(std::wstring_view text) {
  const std::size_t start = text.find(kWebScheme);
  if (start == text.npos) return {};
  std::wstring_view link = text.substr(start, text.find_first_of(L" \t\r\n", start) - start);
  link = link.substr(0, link.find_last_not_of(L".,;)") + 1);
  return link.size() > kWebScheme.size() ? link : std::wstring_view();
}

TelemetryHint AddOnHint(const std::wstring& detail) {
  const std::wstring_view link = FindWebLink(detail);
  if (link.empty()) return {.text = detail};
  const std::wstring shown(link.substr(kWebScheme.size()));
  return {.text = FormatPlaceholders(L"Ryzen temperature and power need a free add-on from AMD; see %1", {shown}),
          .link = std::wstring(link),
          .linkText = shown};
}

TelemetryHint ElevationHint() {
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
  if (entry == snapshot.capabilities.end()) return CpuTelemetryHint(snapshot).text;
  const Availability availability = entry->second.availability;
  if (availability == Availability::kUnavailable || availability == Availability::kNotApplicable) {
    if (TelemetryHint hint = CpuTelemetryHint(snapshot); !hint.text.empty()) return std::move(hint.text);
  }
  return Utf8ToWide(entry->second.mechanism);
}

}  // namespace zorv::host
