/*
 * Turns the arguments of a screensaver start into a mode, a window and a flag. The first argument
 * is split into a switch letter and a suffix, and the window number may stand in that suffix or in
 * a second argument. Whatever fits no accepted form falls through to the default result, whose
 * mode is kInvalid.
 */
#include "screensaver/command_line.h"

#include <limits>
#include <optional>
#include <string_view>

#include "core/model/lowercase.h"

namespace zorv::host::screensaver {
namespace {

std::optional<std::uint64_t> ParseDecimal(std::wstring_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    const std::uint64_t digit = c - L'0';
    // Tests before multiplying, since unsigned overflow would wrap silently: 18446744073709551615
    // still passes, and the same number ending in 6 is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// "/p 1234" or "/p:1234". A switch on its own names no window.
std::optional<std::uint64_t> ParseWindow(std::wstring_view suffix, std::span<const std::wstring> rest) {
  // Zero stands for no window, which the configure switch accepts and the preview switch refuses.
  if (suffix.empty() && rest.empty()) return 0;
  if (suffix.empty() && rest.size() == 1) return ParseDecimal(rest[0]);
  if (suffix.starts_with(L':') && rest.empty()) return ParseDecimal(suffix.substr(1));
  return std::nullopt;
}

}  // namespace

ScreenSaverCommandLine ParseScreenSaverCommandLine(std::span<const std::wstring> arguments) {
  if (arguments.empty()) return {ScreenSaverMode::kConfigure};
  const std::wstring_view first = arguments[0];
  if (first.size() < 2 || (first[0] != L'/' && first[0] != L'-')) return {};
  const wchar_t letter = core::LowercaseAscii(first[1]);
  const std::wstring_view suffix = first.substr(2);
  const std::span<const std::wstring> rest = arguments.subspan(1);

  if (letter == L's' && suffix.empty()) {
    const bool manual = rest.size() == 1 && rest[0] == L"--manual";
    if (rest.empty() || manual) return {.mode = ScreenSaverMode::kRun, .manual = manual};
  } else if (const std::optional<std::uint64_t> window = ParseWindow(suffix, rest)) {
    if (letter == L'c') return {ScreenSaverMode::kConfigure, *window};
    if (letter == L'p' && *window != 0) return {ScreenSaverMode::kPreview, *window};
  }
  return {};
}

}  // namespace zorv::host::screensaver
