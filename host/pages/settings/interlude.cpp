#include "host/pages/settings/interlude.h"

#include <algorithm>
#include <cwctype>

#include "host/render/gdi.h"
#include "host/render/gdi_plus.h"
#include "host/render/rect.h"
#include "host/shell/window_messages.h"
#include "resources/embedded.h"

#include <shlwapi.h>

namespace zorv::host {
namespace {

constexpr std::wstring_view kWord = L"unwind";
constexpr std::uint64_t kLongestPauseMs = 2000;
constexpr UINT kLongestShowMs = 15'000;
constexpr UINT kAfterEndMs = 1000;
constexpr UINT kAfterFailureMs = 1500;

std::unique_ptr<Gdiplus::Bitmap> DecodePicture(std::span<const unsigned char> bytes) {
  platform::ComPtr<IStream> stream;
  stream.Attach(SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
  auto picture = stream ? std::make_unique<Gdiplus::Bitmap>(stream.Get()) : nullptr;
  return picture && picture->GetLastStatus() == Gdiplus::Ok ? std::move(picture) : nullptr;
}

}  // namespace

bool InterludeWord::Type(wchar_t character, std::uint64_t now_ms) {
  if (now_ms - std::exchange(last_key_ms_, now_ms) > kLongestPauseMs) Reset();
  const auto letter = static_cast<wchar_t>(std::towlower(character));
  matched_ = letter == kWord[matched_] ? matched_ + 1 : letter == kWord[0];
  if (matched_ < kWord.size()) return false;
  Reset();
  return true;
}

SettingsInterlude::SettingsInterlude(MessageRouter& messages, std::unique_ptr<IClipPlayer> player,
                                     std::function<void(SettingsForm::Cover)> show_cover)
    : messages_(messages), player_(std::move(player)), show_cover_(std::move(show_cover)) {
  messages.OnTimer(IDT_SETTINGS_INTERLUDE, [this] { StopSettingsInterlude(); });
  messages.OnMessage(WM_APP_INTERLUDE_MEDIA, [this](const Message& message) {
    if (picture_) messages_.StartTimer(IDT_SETTINGS_INTERLUDE, message.wParam ? kAfterEndMs : kAfterFailureMs);
  });
}

SettingsInterlude::~SettingsInterlude() = default;

bool SettingsInterlude::SettingsInterludeKeyFilter(wchar_t character) {
  if (picture_) return true;
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0 || FocusIsEditControl())
    word_.Reset();
  else if (word_.Type(character, GetTickCount64()))
    StartSettingsInterlude();
  return false;
}

void SettingsInterlude::StopSettingsInterlude() {
  word_.Reset();
  if (!picture_) return;
  messages_.StopTimer(IDT_SETTINGS_INTERLUDE);
  player_->Stop();
  show_cover_({});
  picture_.reset();
}

void SettingsInterlude::StartSettingsInterlude() {
  picture_ = DecodePicture(resources::InterludePicture());
  if (!picture_) return;
  show_cover_([this](const PaintContext& context, const RECT& bounds) {
    PaintSettingsInterlude(context.dc, bounds, context.dpi);
  });
  const std::span clip = resources::InterludeClip();
  const bool playing = player_->Play({reinterpret_cast<const char*>(clip.data()), clip.size()});
  messages_.StartTimer(IDT_SETTINGS_INTERLUDE, playing ? kLongestShowMs : kAfterFailureMs);
}

void SettingsInterlude::PaintSettingsInterlude(HDC dc, const RECT& bounds, int dpi) const {
  FillSolid(dc, bounds, RGB(0, 0, 0));
  const RECT box = Inset(bounds, ScaleForDpi(12, dpi), ScaleForDpi(12, dpi));
  const double width = picture_->GetWidth(), height = picture_->GetHeight();
  const double scale = std::min(Width(box) / width, Height(box) / height);
  const RECT place =
      CenteredIn(bounds, std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale)));
  Gdiplus::Graphics graphics(dc);
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  graphics.DrawImage(picture_.get(), ToGdiplusRect(place));
}

}  // namespace zorv::host
