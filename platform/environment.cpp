/*
 * Wraps Windows queries about the process and its folders so that they return owned strings. Most
 * go through QueryText, which retries with a larger buffer; lambdas adapt the calls whose
 * arguments or return values differ from what it expects.
 */
#include "platform/environment.h"

#include <shellapi.h>
#include <shlobj.h>

#include "platform/grow_buffer.h"
#include "platform/owned.h"

namespace zorv::platform {
namespace {

// For the calls that return the length written, or at least the buffer's size when it was too small.
template <typename Query>
std::wstring QueryText(Query query) {
  std::wstring text;
  DWORD length = 0;
  const bool fits = GrowAndRetry(text, {.initial = MAX_PATH, .maximum = 65'536}, [&](std::wstring& buffer) {
    length = query(buffer.data(), static_cast<DWORD>(buffer.size()));
    // A text that fits has a length below the buffer's size, because the terminator needs room. A
    // failed call returns 0, which counts as fitting and gives an empty text.
    return length >= buffer.size() ? NeededSize(length) : std::nullopt;
  });
  text.resize(fits ? length : 0);
  return text;
}

}  // namespace

std::wstring EnvironmentVariable(const wchar_t* name) {
  return QueryText([&](wchar_t* text, DWORD size) { return GetEnvironmentVariableW(name, text, size); });
}

bool IsEnvironmentSwitchOn(const wchar_t* name) { return EnvironmentVariable(name) == L"1"; }

std::wstring ExpandEnvironment(const std::wstring& text) {
  return QueryText([&](wchar_t* expanded, DWORD size) {
    const DWORD with_terminator = ExpandEnvironmentStringsW(text.c_str(), expanded, size);
    // This call counts the terminator, unlike the others. If 261 units are needed and the buffer
    // has 260, the result is 260, which still asks for more room. Zero is kept apart, as
    // subtracting would wrap it to a huge length.
    return with_terminator == 0 ? 0 : with_terminator - 1;
  });
}

std::vector<std::wstring> SplitCommandLine(const wchar_t* command_line) {
  int count = 0;
  const OwnedLocal<wchar_t**> arguments(CommandLineToArgvW(command_line, &count));
  if (!arguments) return {};
  // Copies the strings before the owner frees the array.
  return {arguments.Get(), arguments.Get() + count};
}

std::wstring ProgramPath() {
  return QueryText([](wchar_t* text, DWORD size) { return GetModuleFileNameW(nullptr, text, size); });
}

std::wstring ProgramFolder() {
  const std::wstring path = ProgramPath();
  const std::size_t separator = path.rfind(L'\\');
  // The backslash is dropped: "C:\Apps\tool.exe" gives "C:\Apps".
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

std::wstring WindowsFolder() { return QueryText(GetSystemWindowsDirectoryW); }
std::wstring SystemFolder() { return QueryText(GetSystemDirectoryW); }

std::wstring TemporaryFolder() {
  // GetTempPathW takes the size first, hence the swap. Its result ends in a backslash.
  return QueryText([](wchar_t* text, DWORD size) { return GetTempPathW(size, text); });
}

std::wstring KnownFolder(const GUID& folder_id, DWORD flags) {
  OwnedTaskMemory<wchar_t*> path;
  return SUCCEEDED(SHGetKnownFolderPath(folder_id, flags, nullptr, path.Put())) ? path.Get() : L"";
}

bool IsProcessElevated() {
  OwnedHandle token;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  // A failure to open or query the token counts as not elevated.
  return OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put()) &&
         GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof(elevation), &size) &&
         elevation.TokenIsElevated != 0;
}

}  // namespace zorv::platform
