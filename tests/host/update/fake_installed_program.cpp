// The real update code in a program that trusts the test's publisher and site. Given a version, an artifact and a
// hash, it starts its updater copy and waits to be closed. Given nothing, it says that it was reopened.
#include <windows.h>

#include "host/update/update_installer.h"
#include "host/update/updater_copy.h"
#include "platform/environment.h"
#include "platform/utf.h"
#include "tests/host/update/update_script.h"

namespace {

using namespace zorv::host;
using namespace zorv::platform;
using namespace zorv::tests;

// What Windows says of a chain that ends in no trusted root, which Wine accepts.
LONG DistrustSetup(HWND window, GUID* action, void* data) {
  const LONG verdict = WinVerifyTrust(window, action, data);
  const std::wstring_view file = static_cast<WINTRUST_DATA*>(data)->pFile->pcwszFilePath;
  return file.ends_with(L"Setup.exe") ? CERT_E_UNTRUSTEDROOT : verdict;
}

UpdaterSurroundings Surroundings() {
  UpdaterSurroundings surroundings{
      .site = {L"127.0.0.1", static_cast<std::uint16_t>(std::stoi(Variable(kPortVariable)))},
      .publisher = {.name = "Test Publisher"},
      .showMessage = [](const wchar_t* english, UINT) { Journal(ToUtf8(english)); }};
  const std::string mishap = Variable(kMishapVariable);
  if (mishap == "untrusted") surroundings.publisher.verifyTrust = DistrustSetup;
  if (mishap == "no publisher") surroundings.publisher.name.clear();
  if (mishap == "cancel") surroundings.showDownload = [](const auto&) { return DownloadDialogEnd::kCancelled; };
  if (mishap == "no dialog") surroundings.showDownload = [](const auto&) { return DownloadDialogEnd::kNotShown; };
  return surroundings;
}

void UpdateSelf(const ReleaseChannel& release) {
  const OwnedWindow window(CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
  if (!StartUpdaterCopy(window.Get(), release, "en", {.publisher = Surroundings().publisher}))
    return Journal("not started");
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != WM_CLOSE) DispatchMessageW(&message);
  Journal("closed");
}

}  // namespace

int main() {
  const std::vector<std::wstring> all = SplitCommandLine(GetCommandLineW());
  const std::span arguments = std::span(all).subspan(1);
  if (arguments.empty()) {
    std::ofstream("reopened");
  } else if (const std::optional exit_code = HandleInstallUpdateCommandLine(arguments, Surroundings())) {
    Journal("exit " + std::to_string(*exit_code));
  } else {
    UpdateSelf({.version = ToUtf8(arguments[0]), .artifact = ToUtf8(arguments[1]), .sha256 = ToUtf8(arguments[2])});
  }
}
