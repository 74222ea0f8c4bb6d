#include "host/tools/replacement/program_copy.h"

#include <windows.h>

#include <shlobj.h>

#include "host/render/text.h"
#include "platform/environment.h"
#include "platform/grow_buffer.h"
#include "platform/owned.h"

namespace zorv::host {
namespace {

constexpr std::wstring_view kLongPathPrefix = LR"(\\?\)";
constexpr std::size_t kRootLength = 3;

// With every link resolved.
std::optional<std::wstring> FinalPathOf(const std::wstring& path) {
  const platform::OwnedHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return std::nullopt;
  std::wstring final_path;
  DWORD length = 0;
  const bool fits = platform::GrowAndRetry(final_path, {.initial = MAX_PATH, .maximum = 32'768}, [&](auto& buffer) {
    length = GetFinalPathNameByHandleW(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    return length >= buffer.size() ? platform::NeededSize(length + 1) : std::nullopt;
  });
  return fits ? NormalizeDrivePath(final_path.substr(0, length)) : std::nullopt;
}

}  // namespace

ProgramCopy ThisProgramCopy() {
  ProgramCopy copy{platform::ProgramPath()};
  if (copy.path.empty()) return copy;
  if (const auto command = ReplacementCommandLine(copy.path)) copy.debugger = QuoteText(*command);
  return copy;
}

std::optional<std::wstring> ReplacementCommandLine(const std::wstring& executable) {
  if (executable.starts_with(LR"(\\)") && !executable.starts_with(kLongPathPrefix)) return std::nullopt;
  std::optional<std::wstring> folder = FinalPathOf(platform::KnownFolder(FOLDERID_ProgramFiles));
  const std::optional<std::wstring> path = FinalPathOf(executable);
  if (!folder || !path) return std::nullopt;
  if (!folder->ends_with(L'\\')) *folder += L'\\';
  const bool inside = path->size() > folder->size() && ToLowerText(*path).starts_with(ToLowerText(*folder));
  return inside ? path : std::nullopt;
}

std::optional<std::wstring> NormalizeDrivePath(std::wstring_view text) {
  if (text.starts_with(kLongPathPrefix)) text.remove_prefix(kLongPathPrefix.size());
  std::wstring path;
  for (const wchar_t c : text) {
    if (c != L'/' && c != L'\\') {
      path += c;
    } else if (!path.ends_with(L'\\')) {
      path += L'\\';
    }
  }
  if (path.size() > kRootLength && path.ends_with(L'\\')) path.pop_back();

  const bool has_root = path.size() >= kRootLength && IsCharAlphaW(path[0]) && path.compare(1, 2, LR"(:\)") == 0;
  const std::wstring closed = path + L'\\';
  const bool has_dots = closed.find(LR"(\.\)") != closed.npos || closed.find(LR"(\..\)") != closed.npos;
  return has_root && !has_dots ? std::optional(path) : std::nullopt;
}

}  // namespace zorv::host
