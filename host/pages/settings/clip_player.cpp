// Plays the interlude's clip through Media Foundation, which some editions of Windows lack.
#include <windows.h>

#include <mfapi.h>
#include <mfplay.h>

#include "host/pages/settings/interlude.h"
#include "host/shell/window_messages.h"
#include "platform/atomic_files.h"
#include "platform/environment.h"
#include "platform/late_bound.h"

namespace zorv::host {
namespace {

// It belongs to the ClipPlayer and outlives every media player, so references need no counting.
class PlayerCallback final : public IMFPMediaPlayerCallback {
 public:
  explicit PlayerCallback(HWND window) : window_(window) {}

  STDMETHODIMP QueryInterface(REFIID id, void** object) override {
    if (!object) return E_POINTER;
    *object = id == __uuidof(IUnknown) || id == __uuidof(IMFPMediaPlayerCallback) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }

  STDMETHODIMP_(void) OnMediaPlayerEvent(MFP_EVENT_HEADER* event) override {
    if (!event) return;
    const bool ended = event->eEventType == MFP_EVENT_TYPE_PLAYBACK_ENDED;
    if (ended || event->eEventType == MFP_EVENT_TYPE_ERROR || FAILED(event->hrEvent)) {
      PostMessageW(window_, WM_APP_INTERLUDE_MEDIA, ended, 0);
    }
  }

 private:
  HWND window_;
};

class ClipPlayer final : public IClipPlayer {
 public:
  explicit ClipPlayer(HWND window) : callback_(window) {}
  ~ClipPlayer() override {
    Stop();
    if (started_) platform::FindSystemExport<decltype(MFShutdown)>(L"mfplat.dll", "MFShutdown")();
    if (!file_.empty()) DeleteFileW(file_.c_str());
  }

  bool Play(std::string_view m4a) override {
    static const auto startup = platform::FindSystemExport<decltype(MFStartup)>(L"mfplat.dll", "MFStartup");
    static const auto create =
        platform::FindSystemExport<decltype(MFPCreateMediaPlayer)>(L"mfplay.dll", "MFPCreateMediaPlayer");
    Stop();
    started_ = started_ || (startup && create && SUCCEEDED(startup(MF_VERSION, MFSTARTUP_FULL)));
    if (started_ && file_.empty()) file_ = WriteTemporaryClip(m4a);
    return !file_.empty() && SUCCEEDED(create(file_.c_str(), TRUE, 0, &callback_, nullptr, &player_));
  }

  void Stop() override {
    if (!player_) return;
    player_->Stop();
    player_->Shutdown();
    player_.Reset();
  }

 private:
  // Empty when it could not be written.
  static std::wstring WriteTemporaryClip(std::string_view bytes) {
    const std::wstring folder = platform::TemporaryFolder();
    if (folder.empty()) return {};
    const std::wstring path = folder + L"ZORV-SettingsInterlude-" + std::to_wstring(GetCurrentProcessId()) + L".m4a";
    return platform::WriteFileReplacing(path, bytes) ? path : L"";
  }

  PlayerCallback callback_;
  platform::ComPtr<IMFPMediaPlayer> player_;
  std::wstring file_;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<IClipPlayer> MakeMediaFoundationClipPlayer(HWND main_window) {
  return std::make_unique<ClipPlayer>(main_window);
}

}  // namespace zorv::host
