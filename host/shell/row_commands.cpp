#include "host/shell/row_commands.h"

#include <shellapi.h>

#include <algorithm>

#include "host/render/clipboard.h"
#include "host/render/shell_open.h"
#include "host/render/text.h"
#include "platform/environment.h"
#include "platform/owned.h"
#include "platform/paths.h"

namespace zorv::host {
namespace {

bool IsPlainPath(std::wstring_view path) {
  constexpr std::wstring_view kForbidden = L"\"*<>?|";
  return !path.empty() &&
         std::ranges::none_of(path, [&](wchar_t c) { return c < L' ' || kForbidden.find(c) != kForbidden.npos; });
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::wstring TargetFilePath(const core::ProcessSnapshot& process) { return Utf8ToWide(process.imagePath); }

std::wstring TargetFilePath(const core::StartupItemSnapshot& item) {
  const std::string_view command = item.command;
  // The command of a file in a Startup folder is its path, spaces and all.
  if (item.kind == core::StartupItemKind::kUserFolder || item.kind == core::StartupItemKind::kCommonFolder) {
    return Utf8ToWide(command);
  }
  if (!command.starts_with('"')) return Utf8ToWide(command.substr(0, command.find(' ')));
  const std::string_view quoted = command.substr(1);
  return Utf8ToWide(quoted.substr(0, quoted.find('"')));
}

void OpenFileLocation(const std::wstring& path) {
  if (IsPlainPath(path)) RevealInExplorer(path);
}

void ShowFileProperties(HWND owner, const std::wstring& path) {
  if (path.empty()) return;
  const platform::ComApartment com(COINIT_APARTMENTTHREADED);
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof(request);
  // The verb belongs to the item's context menu, not to its file type.
  request.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_FLAG_NO_UI;
  request.hwnd = owner;
  request.lpVerb = L"properties";
  request.lpFile = path.c_str();
  request.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&request);
}

std::wstring MakeSearchUrl(std::wstring_view text) {
  std::wstring url = L"https://" ZORV_WEB_SEARCH_HOST "/search?q=";
  for (const unsigned char byte : WideToUtf8(text)) {
    url += IsUnreserved(byte) ? std::wstring(1, byte) : WidePrintf(L"%%%02X", byte);
  }
  return url;
}

void SearchOnline(HWND owner, std::wstring_view text) {
  ShellOpen(owner, MakeSearchUrl(text.empty() ? L"Windows" : text));
}

void CopyRowText(HWND owner, std::wstring_view text) {
  if (!text.empty()) CopyTextToClipboard(owner, text);
}

std::wstring SystemDirectoryPath(std::wstring_view file_name) {
  const std::wstring folder = platform::SystemFolder();
  return folder.empty() ? folder : platform::JoinPath(folder, file_name);
}

}  // namespace zorv::host
