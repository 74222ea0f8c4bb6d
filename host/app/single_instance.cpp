#include "host/app/single_instance.h"

#include <chrono>
#include <thread>

#include "core/build_info.h"
#include "core/model/printf.h"
#include "host/shell/main_window.h"
#include "host/shell/window_messages.h"
#include "platform/utf.h"

namespace zorv::host {
namespace {

using namespace std::chrono_literals;

constexpr auto kRetryPeriod = 50ms;
constexpr auto kPatience = 2s;
constexpr UINT kAnswerTimeoutMs = 500;
constexpr LRESULT kAnswer = 0x5A4F5256;  // "ZORV"

// 64-bit FNV-1a. It also serves as the handshake, so that one version does not answer for another.
constexpr std::uint64_t kVersionHash = [] {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const char c : core::kVersion) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  return hash;
}();

bool RaiseRunningInstance() {
  for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, kMainWindowClass, nullptr));) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    AllowSetForegroundWindow(process_id);
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, WM_APP_ACTIVATE_INSTANCE, kVersionHash, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &answer);
    if (answer == kAnswer) return true;
  }
  return false;
}

}  // namespace

SingleInstance::SingleInstance(Arrival arrival) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (arrival != Arrival::kIndependent && !TakeMutex()) {
    handed_over_ = arrival == Arrival::kHandOver && RaiseRunningInstance();
    if (handed_over_) return;
    if (std::chrono::steady_clock::now() >= deadline) break;
    singleton_.Reset();  // or our own handle would keep the name taken
    std::this_thread::sleep_for(kRetryPeriod);
  }
  running_.Reset(CreateMutexW(nullptr, FALSE, L"Local\\ZORV.TaskManager.Running"));
}

bool SingleInstance::TakeMutex() {
  const std::wstring name =
      platform::Utf8ToWide(core::Printf("Local\\ZORV.TaskManager.Singleton.%016llx", kVersionHash));
  singleton_.Reset(CreateMutexW(nullptr, FALSE, name.c_str()));
  // An elevated copy's mutex is there, but closed to us.
  const DWORD error = GetLastError();
  return error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED;
}

void AnswerLaterInstances(MessageRouter& messages) {
  // An elevated window hears nothing from an ordinary process unless it says so.
  ChangeWindowMessageFilterEx(messages.Window(), WM_APP_ACTIVATE_INSTANCE, MSGFLT_ALLOW, nullptr);
  messages.Intercept(WM_APP_ACTIVATE_INSTANCE, [](const Message& message) -> LRESULT {
    if (message.wParam != kVersionHash) return 0;
    RestoreMainWindow(message.window);
    return kAnswer;
  });
}

}  // namespace zorv::host
