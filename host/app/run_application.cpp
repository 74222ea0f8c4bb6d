#include "host/app/run_application.h"

#include <exception>

#include "host/app/windows_application.h"
#include "host/render/controls.h"
#include "host/render/translation.h"
#include "platform/utf.h"

namespace zorv::host {
namespace {

constexpr std::uint32_t kStartFailedExitCode = 1;
constexpr std::uint32_t kShutdownOverdueExitCode = 124;

// At once, without running what a stuck component might wait on. Should that fail, the ordinary exit still ends it.
void EndProcess(std::uint32_t exit_code) {
  TerminateProcess(GetCurrentProcess(), exit_code);
  ExitProcess(exit_code);
}

// A terminate handler rather than a catch, because unwinding would destroy components whose windows still live.
[[noreturn]] void ReportStartFailure() {
  std::wstring reason;
  try {
    if (const std::exception_ptr failure = std::current_exception()) std::rethrow_exception(failure);
  } catch (const std::exception& failure) {
    reason = platform::Utf8ToWide(failure.what());
  } catch (...) {
    reason = TranslateText(L"Unknown");
  }
  LocalizedMessageBox(nullptr, FormatPlaceholders(L"ZORV could not start.\n\n%1", {reason}), kProductName,
                      MB_ICONERROR);
  EndProcess(kStartFailedExitCode);
  std::abort();
}

}  // namespace

int RunApplication(std::vector<std::wstring> arguments, std::unique_ptr<providers::PlatformServices> platform,
                   int show_command) {
  const std::terminate_handler usual_handler = std::set_terminate(ReportStartFailure);
  const platform::ComApartment com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  core::ShutdownWatchdog watchdog(EndProcess, kShutdownOverdueExitCode);
  auto application = std::make_unique<WindowsApplication>(std::move(arguments), std::move(platform), watchdog);
  std::set_terminate(usual_handler);

  const int exit_code = application->Run(show_command);
  application.reset();
  watchdog.Disarm();
  providers::StartupJournal::WriteExitClean();
  return exit_code;
}

}  // namespace zorv::host
