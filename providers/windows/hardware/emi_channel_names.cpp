/*
 * Works out from the text of a channel's name what the channel measures. A name is first tried as
 * a RAPL rail, whose parts are separated by underscores, and then as free text, reduced to
 * lower-case words between single spaces so that phrases match whole words only. A name that fits
 * neither way is classed as kOther, not guessed at. The functions keep no state.
 */
#include "providers/windows/hardware/emi_channel_names.h"

#include <algorithm>
#include <vector>

#include "core/model/lowercase.h"
#include "providers/windows/hardware/emi_metadata.h"

namespace zorv::providers {
namespace {

// The spaces at both ends are part of each phrase: " system power " is found in " total system
// power " but not in " subsystem power ".
constexpr std::string_view kWholeSystemPhrases[] = {" whole system ", " entire system ", " total system ",
                                                    " system total ", " system input ",  " system power ",
                                                    " system energy "};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of "package0" or "core12".
std::optional<std::uint32_t> NumberAfter(std::string_view word, std::string_view part) {
  // Tested before each further digit, this caps the result at 99,999 * 10 + 9 = 999,999, so the
  // multiplication below cannot overflow. A seventh digit is refused after "100000", but not after
  // "000001".
  constexpr std::uint32_t kLargestBeforeLastDigit = 99'999;
  // The word alone, without a number, is no match: "package" gives nothing, while "package0" gives
  // 0.
  if (!part.starts_with(word) || part.size() == word.size()) return {};
  std::uint32_t number = 0;
  for (const char c : part.substr(word.size())) {
    if (!IsDigit(c) || number > kLargestBeforeLastDigit) return {};
    number = number * 10 + (c - '0');
  }
  return number;
}

// The name's words in lower case, each between single spaces.
std::string SpacedWords(std::string_view name) {
  // Starting with a space and ending with one lets a phrase match at either end of the name.
  // "CPU-Package (0)" becomes " cpu package 0 ", and an empty name becomes a single space.
  std::string words = " ";
  for (const char original : name) {
    const char c = core::LowercaseAscii(original);
    if (IsDigit(c) || (c >= 'a' && c <= 'z')) {
      words += c;
    } else if (!words.ends_with(' ')) {
      words += ' ';
    }
  }
  return words.ends_with(' ') ? words : words + ' ';
}

}  // namespace

// Splits at underscores after folding the case. "RAPL_Package0_Core3_CORE" gives four parts, hence
// package 0, core 3 and domain "core"; "RAPL_Package0_PKG" gives three and no core. Doubled
// underscores make an empty part, which fails one of the checks.
std::optional<RaplRailName> ParseRaplRailName(std::string_view name) {
  std::vector<std::string> parts(1);
  for (const char c : FoldEmiIdentity(std::string(name))) {
    if (c == '_') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  const bool names_core = parts.size() == 4;
  if ((parts.size() != 3 && !names_core) || parts.front() != "rapl" || parts.back().empty()) return {};
  const auto package = NumberAfter("package", parts[1]);
  const auto core = names_core ? NumberAfter("core", parts[2]) : std::nullopt;
  // A third part of four that is not a core number rejects the whole name. Otherwise it would pass
  // for a rail of the entire package.
  if (!package || (names_core && !core)) return {};
  return RaplRailName{*package, core, parts.back()};
}

// The RAPL form goes first because its words would not pass the test below: " rapl package0 pkg "
// mentions neither "cpu" nor "processor". Whole-system phrases go before the CPU ones, so a name
// with both counts as the whole system. "System" counts only as the entire name; "System Agent" is
// kOther.
EmiChannelClass ClassifyEmiChannel(std::string_view name) {
  if (const auto rail = ParseRaplRailName(name); rail && !rail->core && rail->domain == "pkg") {
    return EmiChannelClass::kCpuPackage;
  }
  const std::string words = SpacedWords(name);
  const auto has = [&](std::string_view phrase) { return words.find(phrase) != std::string::npos; };
  if (words == " system " || std::ranges::any_of(kWholeSystemPhrases, has)) return EmiChannelClass::kWholeSystem;
  if ((has(" cpu ") || has(" processor ")) && (has(" package ") || has(" pkg "))) return EmiChannelClass::kCpuPackage;
  return EmiChannelClass::kOther;
}

std::string EmiDomainCaption(const std::string& name) {
  // Trailing blanks are ignored for the comparison only. "GPU Power " is returned with its blank,
  // and "DRAM" becomes "DRAM power".
  const std::string trimmed = core::LowercaseString(name.substr(0, name.find_last_not_of(" \t") + 1));
  return trimmed.ends_with("power") || trimmed.ends_with("watts") ? name : name + " power";
}

}  // namespace zorv::providers
