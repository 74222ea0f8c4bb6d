#include <algorithm>

#include "core/model/lowercase.h"
#include "host/pages/system_info/system_info_tree.h"
#include "host/render/text.h"

namespace zorv::host {
namespace {

constexpr std::wstring_view kSeparators = L" -./_";
constexpr std::wstring_view kAcronyms[] = {L"CPU",  L"GPU", L"NPU", L"PCI",  L"IO",     L"IP",  L"MAC",
                                           L"NVML", L"USB", L"WMI", L"SRUM", L"SMBIOS", L"EMI", L"ACPI",
                                           L"SPI",  L"ETW", L"WTS", L"DXGI", L"DXCore"};

bool IsUpper(wchar_t c) { return c >= L'A' && c <= L'Z'; }
bool IsLower(wchar_t c) { return c >= L'a' && c <= L'z'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::vector<std::wstring> LowercaseWords(std::wstring_view id) {
  std::vector<std::wstring> words;
  wchar_t previous = L' ';
  for (const wchar_t c : id) {
    if (kSeparators.find(c) == kSeparators.npos) {
      const bool after_separator = kSeparators.find(previous) != kSeparators.npos;
      if (after_separator || (IsUpper(c) && (IsLower(previous) || IsDigit(previous)))) words.emplace_back();
      words.back() += core::LowercaseAscii(c);
    }
    previous = c;
  }
  return words;
}

}  // namespace

std::wstring ProviderDisplayName(std::wstring_view id) {
  std::vector<std::wstring> words = LowercaseWords(id);
  if (words.empty()) return std::wstring(id);
  if (words.size() > 1 && words.front() == L"windows") words.erase(words.begin());
  for (std::wstring& word : words) {
    const auto acronym = std::ranges::find_if(kAcronyms, [&](std::wstring_view known) {
      return std::ranges::equal(known, word, {}, core::LowercaseAscii<wchar_t>);
    });
    if (acronym != std::end(kAcronyms)) word = *acronym;
  }
  if (wchar_t& initial = words.front().front(); IsLower(initial)) initial += L'A' - L'a';
  return JoinTexts(words, L" ");
}

}  // namespace zorv::host
