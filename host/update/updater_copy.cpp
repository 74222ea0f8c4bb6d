/*
 * Starts a copy of the running program that is to install an update, and carries the order to it
 * on the command line. StartUpdaterCopy checks the install location and the signature, reads its
 * own process identity, copies the image into a fresh folder, formats the order and launches the
 * copy. ParseUpdateOrder is the inverse of FormatUpdateOrder, and both follow the positions in
 * OrderArgument. The stop token is looked at before anything is written to disk and again, under a
 * lock, at the launch.
 */
#include "host/update/updater_copy.h"

#include <knownfolders.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <mutex>
#include <stop_token>

#include "host/render/text.h"
#include "host/update/install_location.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/process_identity.h"

namespace zorv::host {
namespace {

// The positions on the command line. FormatUpdateOrder lists its values in this order by hand
// while ParseUpdateOrder picks them by name, so a change here must be made there too.
// kArgumentCount stays last: it is the exact count that the parser accepts.
enum OrderArgument {
  kOption,
  kProcessId,
  kStartTime,
  kVersion,
  kArtifact,
  kSha256,
  kWindow,
  kLanguage,
  kArgumentCount
};

// A GUID in braces takes 38 characters, and the terminator makes 39.
constexpr int kGuidTextCapacity = 40;

// Empty unless all of it is printable ASCII.
std::string ArgumentAsAscii(std::wstring_view argument) {
  // A number that fails this becomes empty text, which ParseDigits refuses; the other arguments
  // reach the order as empty texts.
  const bool printable = std::ranges::all_of(argument, [](wchar_t unit) { return unit >= L' ' && unit <= L'~'; });
  return printable ? platform::ToUtf8(argument) : std::string();
}

// A new one for each attempt, so that nothing left by an earlier one is ever run.
std::optional<std::wstring> CreateUpdateFolder() {
  const std::wstring application_data = platform::KnownFolder(FOLDERID_LocalAppData);
  if (application_data.empty()) return std::nullopt;
  const std::wstring updates = platform::JoinPath(application_data, L"ZORV\\Updates");
  std::error_code error;
  std::filesystem::create_directories(updates, error);

  GUID guid{};
  wchar_t name[kGuidTextCapacity];
  if (error || FAILED(CoCreateGuid(&guid)) || !StringFromGUID2(guid, name, kGuidTextCapacity)) return std::nullopt;
  std::wstring folder = platform::JoinPath(updates, name);
  // Unlike create_directories above, this fails when the folder already exists, so a folder that
  // is returned was made by this very call.
  if (!CreateDirectoryW(folder.c_str(), nullptr)) return std::nullopt;
  return folder;
}

// The close asks for the stop and the launch is decided under one lock, so that once the close's request has
// returned nothing more starts: a launch that was decided first has ended, and a later one sees the stop. The close
// waits for no more than CreateProcess. Nothing when the stop came first.
std::optional<bool> LaunchUnlessStopped(const UpdaterLaunch& how, const std::wstring& image,
                                        const std::wstring& arguments, const std::stop_token& stop) {
  std::mutex decision;
  // The order of these locals matters. If the stop has already come, the callback runs inside this
  // constructor, so the lock must not be held yet. On return the lock is released first, then the
  // callback's destructor waits for a callback still running on another thread, and the mutex goes
  // last.
  const std::stop_callback wait_for_the_launch(stop, [&decision] { const std::scoped_lock lock(decision); });
  const std::scoped_lock lock(decision);
  if (stop.stop_requested()) return std::nullopt;
  // False means that a launch was tried and failed, while nothing means that none was tried.
  return how.launch(image, arguments);
}

}  // namespace

std::wstring FormatUpdateOrder(const UpdateOrder& order) {
  const auto quoted = [](std::string_view text) { return QuoteCommandLineArgument(Utf8ToWide(text)); };
  // The numbers are plain digits and need no quotes. Quoting keeps each text a single argument
  // even when it is empty or holds spaces, so the count stays at eight.
  const std::wstring arguments[kArgumentCount] = {std::wstring(kInstallUpdateOption),
                                                  std::to_wstring(order.parent.pid),
                                                  std::to_wstring(order.parent.startTime),
                                                  quoted(order.release.version),
                                                  quoted(order.release.artifact),
                                                  quoted(order.release.sha256),
                                                  std::to_wstring(reinterpret_cast<std::uintptr_t>(order.mainWindow)),
                                                  quoted(order.language)};
  return JoinTexts(arguments, L" ");
}

std::optional<UpdateOrder> ParseUpdateOrder(std::span<const std::wstring> arguments) {
  if (arguments.size() != kArgumentCount) return std::nullopt;
  const auto text = [&](OrderArgument index) { return ArgumentAsAscii(arguments[index]); };
  const std::optional pid = ParseDigits(text(kProcessId));
  const std::optional start_time = ParseDigits(text(kStartTime));
  const std::optional window = ParseDigits(text(kWindow));
  // ParseDigits yields 64 bits. Without the limit the cast below would wrap, and 4294967297 would
  // name process 1.
  if (!pid || *pid > std::numeric_limits<std::uint32_t>::max() || !start_time || !window) return std::nullopt;
  return UpdateOrder{.parent = {.pid = static_cast<std::uint32_t>(*pid), .startTime = *start_time},
                     .release = {.version = text(kVersion), .artifact = text(kArtifact), .sha256 = text(kSha256)},
                     .mainWindow = reinterpret_cast<HWND>(*window),
                     .language = text(kLanguage)};
}

std::wstring QuoteCommandLineArgument(std::wstring_view text) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;  // they are special only before a quote
  for (const wchar_t unit : text) {
    // The backslashes before the quote are already copied once, so this doubles them and adds one
    // for the quote itself: after one backslash it appends two, and three stand before the quote.
    if (unit == L'"') quoted.append(backslashes + 1, L'\\');
    quoted += unit;
    backslashes = unit == L'\\' ? backslashes + 1 : 0;
  }
  return quoted.append(backslashes, L'\\') + L'"';
}

bool LaunchProgram(const std::wstring& image, const std::wstring& arguments) {
  // The image comes first because a program expects its own name as argument 0. The string is not
  // const, since CreateProcessW may write to its buffer.
  std::wstring command_line = QuoteCommandLineArgument(image) + L' ' + arguments;
  const std::filesystem::path folder = std::filesystem::path(image).parent_path();
  STARTUPINFOW startup{.cb = sizeof(startup)};
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(image.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &started)) {
    return false;
  }
  // Both handles are the caller's to close, and closing them leaves the new process running.
  const platform::OwnedHandle process(started.hProcess);
  const platform::OwnedHandle thread(started.hThread);
  return true;
}

bool StartUpdaterCopy(HWND main_window, const ReleaseChannel& release, std::string_view language,
                      const UpdaterLaunch& how, const std::stop_token& stop) {
  if (!CanInstallUpdateInPlace(release) || !IsOwnImagePublisherSigned(how.publisher, stop)) return false;
  const std::optional self = platform::ReadProcessIdentity(GetCurrentProcessId());
  // The signature check may have taken long, so the stop is looked at again before a folder exists
  // that would need removing.
  if (!self || stop.stop_requested()) return false;
  const std::optional folder = CreateUpdateFolder();
  if (!folder) return false;
  const std::wstring updater = platform::JoinPath(*folder, L"ZORVUpdater.exe");
  // TRUE makes the copy fail rather than overwrite a file.
  if (!CopyFileW(platform::ProgramPath().c_str(), updater.c_str(), TRUE)) return false;
  const std::wstring order = FormatUpdateOrder({*self, release, main_window, std::string(language)});
  if (const std::optional<bool> launched = LaunchUnlessStopped(how, updater, order, stop)) return *launched;
  // Closed meanwhile: the program must not reopen, and nothing will ever run this copy.
  std::error_code ignored;
  std::filesystem::remove_all(*folder, ignored);
  return false;
}

bool StartPublishedUpdaterCopy(HWND main_window, const ReleaseChannel& release, std::string_view language,
                               const std::stop_token& stop) {
  // The empty braces take UpdaterLaunch's defaults, with LaunchProgram as the launcher.
  return StartUpdaterCopy(main_window, release, language, {}, stop);
}

}  // namespace zorv::host
