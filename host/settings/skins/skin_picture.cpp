/*
 * Loads a skin's picture files and turns away those that are too large, asking the Windows Imaging
 * Component for the dimensions alone. Loading checks the name, reads the file, gets its size from
 * the decoder and compares that with the limits. The bytes are kept encoded, so whoever draws the
 * picture still has to decode it.
 */
#include "host/settings/skins/skin_picture.h"

#include <windows.h>

#include <wincodec.h>

#include <algorithm>

#include "core/model/lowercase.h"
#include "platform/guarded_files.h"
#include "platform/owned.h"
#include "platform/paths.h"
#include "platform/utf.h"

namespace zorv::host {
namespace {

constexpr std::uint64_t kMaxFileBytes = 8 << 20;
constexpr std::int64_t kMaxSide = 4096;
// At 4 bytes a pixel this allows 4,194,304 pixels: 2048 by 2048 just fits, as does 4096 by 1024,
// while 4096 by 4096 would take four times the limit.
constexpr std::int64_t kMaxDecodedBytes = 16 << 20;
constexpr std::int64_t kBytesPerPixel = 4;

bool HasPictureExtension(const std::string& file) {
  constexpr std::string_view kExtensions[] = {".png", ".jpg", ".jpeg", ".gif", ".tif", ".tiff", ".bmp"};
  const std::string name = core::LowercaseString(file);
  return std::ranges::any_of(kExtensions, [&](std::string_view extension) { return name.ends_with(extension); });
}

}  // namespace

std::optional<SkinPictureSize> DecodeSkinPicture(std::string_view bytes) {
  // The stream takes its length as a DWORD, so a longer buffer would be cut by the cast below.
  if (bytes.empty() || bytes.size() > MAXDWORD) return std::nullopt;
  // Declared before the COM pointers so that it is destroyed after them: they must be released
  // while COM is still initialised.
  const platform::ComApartment apartment(COINIT_MULTITHREADED);
  platform::ComPtr<IWICImagingFactory> factory;
  platform::ComPtr<IWICStream> stream;
  platform::ComPtr<IWICBitmapDecoder> decoder;
  platform::ComPtr<IWICBitmapFrameDecode> frame;
  auto* memory = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));  // a decoder only reads
  UINT width = 0, height = 0;
  // Each step uses the object made by the one before, and the chain stops at the first failure.
  // The stream does not copy the memory, so `bytes` must stay valid until the pointers are
  // released on return.
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
      FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(memory, static_cast<DWORD>(bytes.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height))) {
    return std::nullopt;
  }
  return SkinPictureSize{width, height};
}

bool IsSkinPictureDimensionAcceptable(std::int64_t width, std::int64_t height) {
  // The sides are bounded before they are multiplied, so the product cannot overflow.
  return width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide &&
         width * height * kBytesPerPixel <= kMaxDecodedBytes;
}

bool IsSkinPictureSizeAcceptable(std::string_view bytes) {
  const std::optional<SkinPictureSize> size = DecodeSkinPicture(bytes);
  // Bytes that cannot be decoded count as unacceptable too.
  return size && IsSkinPictureDimensionAcceptable(size->width, size->height);
}

std::optional<SkinPicture> LoadSkinPicture(const std::optional<SkinPictureRef>& reference,
                                           const std::optional<std::wstring>& folder, bool* too_large) {
  // The name is checked again right before it becomes part of a path, since a reference can be
  // built without going through the parser.
  if (!reference || !folder || !IsValidSkinPictureName(reference->file) || !HasPictureExtension(reference->file)) {
    return std::nullopt;
  }
  const std::wstring path = platform::JoinPath(*folder, platform::Utf8ToWide(reference->file));
  std::string bytes = platform::ReadWholeFile(path, kMaxFileBytes).bytes;
  const std::optional<SkinPictureSize> size = DecodeSkinPicture(bytes);
  if (!size) return std::nullopt;
  // Only the placement part of the reference is copied, so fit, opacity and size are kept while
  // the file name is dropped.
  if (IsSkinPictureDimensionAcceptable(size->width, size->height)) return SkinPicture{*reference, std::move(bytes)};
  // The flag is raised but never cleared, so one flag can serve all four pictures of a skin. The
  // caller must start it at false.
  if (too_large) *too_large = true;
  return std::nullopt;
}

}  // namespace zorv::host
