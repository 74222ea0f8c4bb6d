#include "platform/paths.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "core/model/lowercase.h"

namespace zorv::platform {
namespace {

constexpr std::wstring_view kSeparators = L"\\/";
constexpr std::size_t kRootLength = 3;

bool IsSeparator(wchar_t c) { return kSeparators.find(c) != std::wstring_view::npos; }

bool StartsWithDriveRoot(std::wstring_view text) {
  if (text.size() < kRootLength) return false;
  const wchar_t letter = core::LowercaseAscii(text[0]);
  return letter >= L'a' && letter <= L'z' && text[1] == L':' && IsSeparator(text[2]);
}

// Resolves "." and "..". Nothing when the text ends like a folder, as "a\" and "a\b\.." do, unless that is the root.
std::optional<std::vector<std::wstring>> NormalComponents(std::wstring_view text) {
  std::vector<std::wstring> components;
  bool ends_in_name = false;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find_first_of(kSeparators, start), text.size());
    const std::wstring_view name = text.substr(start, end - start);
    ends_in_name = !name.empty() && name != L"." && name != L"..";
    if (ends_in_name) components.emplace_back(name);
    if (name == L".." && !components.empty()) components.pop_back();
    start = end + 1;
  }
  if (!ends_in_name && !components.empty()) return std::nullopt;
  return components;
}

}  // namespace

std::wstring JoinPath(std::wstring_view folder, std::wstring_view part) {
  // libstdc++ does not know that a network path has a root.
  if (part.size() > 2 && IsSeparator(part[0]) && IsSeparator(part[1])) return std::wstring(part);
  return (std::filesystem::path(folder) / part).native();
}

std::wstring GuardedPath::Parent() const { return path.substr(0, std::max(path.rfind(L'\\'), root.size())); }

std::optional<GuardedPath> ParseGuardedPath(std::wstring_view text) {
  if (text.size() > kMaxGuardedPathLength || !StartsWithDriveRoot(text)) return std::nullopt;
  // Windows would stop at a zero, and so open another path than the one that was checked.
  if (text.find(L'\0') != std::wstring_view::npos) return std::nullopt;

  auto components = NormalComponents(text.substr(kRootLength));
  if (!components || components->size() > kMaxGuardedPathComponents) return std::nullopt;

  const std::wstring root = {text[0], L':', L'\\'};
  std::wstring path = root;
  for (const std::wstring& name : *components) {
    if (name.find(L':') != std::wstring::npos) return std::nullopt;
    if (path.size() > root.size()) path += L'\\';
    path += name;
  }
  if (GetDriveTypeW(root.c_str()) != DRIVE_FIXED) return std::nullopt;
  return GuardedPath{std::move(path), root, std::move(*components)};
}

}  // namespace zorv::platform
