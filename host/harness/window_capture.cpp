/*
 * Turns a window's client area into a picture file. The pixels are copied into a memory bitmap,
 * and for the main window some child controls are painted over the copy again. The result is
 * encoded completely in memory and then written beside the destination and moved into place, so a
 * failure at an earlier stage never touches the destination.
 */
#include "host/harness/window_capture.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "core/model/lowercase.h"
#include "host/render/gdi.h"
#include "host/render/gdi_plus.h"
#include "host/render/rect.h"
#include "host/shell/control_ids.h"
#include "host/shell/main_window.h"
#include "platform/owned.h"

namespace zorv::host {
namespace {

// It also keeps a BMP's size within its 32-bit field.
constexpr int kMaxCaptureLength = 16'384;
constexpr int kBytesPerPixel = 4;
constexpr WORD kBmpSignature = 0x4D42;  // "BM"

// Calls `paint` with the context moved and clipped to a child, if that is showing.
void PaintOverChild(HDC dc, HWND window, int id, const auto& paint) {
  const HWND child = GetDlgItem(window, id);
  RECT rect{};
  if (!IsWindowVisible(child) || !GetWindowRect(child, &rect) || IsEmpty(rect)) return;
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  // The clip is given in the window's coordinates, so it comes before the origin moves. After
  // that, a child at (200, 40) can paint from (0, 0) and land in its place.
  const ScopedDcState state(dc, rect);
  SetViewportOrgEx(dc, rect.left, rect.top, nullptr);
  paint(child, RectAt(0, 0, Width(rect), Height(rect)));
}

// These can be composed on the screen, where a copy of the window's own pixels does not find them.
void RedrawComposedParts(HDC dc, HWND main_window) {
  const auto target = reinterpret_cast<WPARAM>(dc);
  PaintOverChild(dc, main_window, IDC_SIDEBAR, [&](HWND list, const RECT&) {
    SendMessageW(list, WM_PRINT, target, PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  });
  PaintOverChild(dc, main_window, IDC_PAGE_CANVAS,
                 [&](HWND canvas, const RECT&) { SendMessageW(canvas, WM_PRINTCLIENT, target, PRF_CLIENT); });
  PaintOverChild(dc, main_window, IDC_WORDMARK, [&](HWND wordmark, const RECT& bounds) {
    const PaintContext context{dc, WindowDpi(wordmark)};
    // The fill covers the copied pixels first, so none of them remain where the frame leaves the
    // background open.
    FillSolid(dc, bounds, context.theme.PanelBackgroundColor());
    PaintLogoVideoFrame(context, bounds);
  });
}

bool CopyClientArea(HWND window, DibSurface& surface) {
  // The last two members are really right and bottom; they serve as width and height because a
  // client rectangle starts at (0, 0).
  const auto [left, top, width, height] = ClientRect(window);
  // With both sides at the limit the pixels take 16,384 × 16,384 × 4 bytes, which is 1 GiB.
  if (width > kMaxCaptureLength || height > kMaxCaptureLength) return false;
  const HDC dc = surface.Ensure(width, height);
  const WindowDc source(window);
  if (!dc || !source.Get()) return false;
  // PrintWindow, which has the window draw itself, is used only when the plain copy fails.
  if (!BitBlt(dc, 0, 0, width, height, source.Get(), 0, 0, SRCCOPY) && !PrintWindow(window, dc, PW_CLIENTONLY))
    return false;
  if (HasWindowClass(window, kMainWindowClass)) RedrawComposedParts(dc, window);
  return true;
}

// The view borrows the memory, so the values must outlive it.
template <typename T>
std::string_view BytesOf(std::span<T> values) {
  return {reinterpret_cast<const char*>(values.data()), values.size_bytes()};
}

std::string EncodeBmp(DibSurface& surface) {
  constexpr DWORD kHeaderBytes = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  const std::string_view pixels = BytesOf(surface.Pixels());
  const BITMAPFILEHEADER file{
      .bfType = kBmpSignature, .bfSize = static_cast<DWORD>(kHeaderBytes + pixels.size()), .bfOffBits = kHeaderBytes};
  // The negative height marks the rows as running from top to bottom. At 32 bits a pixel they need
  // no padding: 100 × 50 pixels take 20,000 bytes, and the file 20,054 with its headers.
  const BITMAPINFOHEADER info{.biSize = sizeof(info),
                              .biWidth = surface.Size().cx,
                              .biHeight = -surface.Size().cy,
                              .biPlanes = 1,
                              .biBitCount = 8 * kBytesPerPixel,
                              .biCompression = BI_RGB};
  return std::string(BytesOf(std::span(&file, 1))).append(BytesOf(std::span(&info, 1))).append(pixels);
}

std::optional<CLSID> FindPngEncoder() {
  UINT count = 0;
  UINT bytes = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok) return std::nullopt;
  // The division rounds down, so the extra element makes room for the remainder.
  std::vector<Gdiplus::ImageCodecInfo> encoders(bytes / sizeof(Gdiplus::ImageCodecInfo) +
                                                1);  // their texts follow them
  if (Gdiplus::GetImageEncoders(count, bytes, encoders.data()) != Gdiplus::Ok) return std::nullopt;
  // Only the first `count` elements are codec records; the memory behind them holds text.
  for (const Gdiplus::ImageCodecInfo& encoder : std::span(encoders).first(count)) {
    if (std::wstring_view(encoder.MimeType) == L"image/png") return encoder.Clsid;
  }
  return std::nullopt;
}

std::optional<std::string> EncodePng(DibSurface& surface) {
  const std::optional<CLSID> encoder = FindPngEncoder();
  platform::ComPtr<IStream> stream;
  if (!encoder || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return std::nullopt;
  const auto [width, height] = surface.Size();
  // The bitmap uses the surface's memory without copying it, so the surface must outlive it. The
  // RGB format ignores the fourth byte, which GDI drawing does not keep as a meaningful alpha.
  Gdiplus::Bitmap bitmap(width, height, width * kBytesPerPixel, PixelFormat32bppRGB,
                         reinterpret_cast<BYTE*>(surface.Pixels().data()));
  STATSTG status{};
  // Saving leaves the stream at its end, so it has to be rewound before the read. A size beyond 32
  // bits is refused, since one Read could not take it.
  if (bitmap.Save(stream.Get(), &*encoder, nullptr) != Gdiplus::Ok || FAILED(stream->Stat(&status, STATFLAG_NONAME)) ||
      status.cbSize.HighPart != 0 || FAILED(stream->Seek({}, STREAM_SEEK_SET, nullptr))) {
    return std::nullopt;
  }
  std::string png(status.cbSize.LowPart, '\0');
  ULONG read = 0;
  if (FAILED(stream->Read(png.data(), status.cbSize.LowPart, &read)) || read != png.size()) return std::nullopt;
  return png;
}

std::wstring TempCaptureFileName(const std::wstring& path) {
  // Staying in the destination's folder lets the move be a rename, and the process id keeps
  // concurrent runs apart.
  return path + L".zorv-capture-" + std::to_wstring(GetCurrentProcessId());
}

bool Publish(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  const std::wstring temporary = TempCaptureFileName(path);
  // CREATE_NEW refuses a name that exists, and it also fails when the folder could not be created,
  // which is why that error is not tested above.
  platform::OwnedHandle file(
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;

  DWORD written = 0;
  const bool whole = WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size();
  // The file was opened without sharing, so it must be closed before it can be moved or deleted.
  file.Reset();
  if (whole && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace

bool CaptureWindowToPng(const std::wstring& path, HWND window) {
  DibSurface surface;
  if (path.empty() || !window || !CopyClientArea(window, surface)) return false;
  // Lowercasing makes ".PNG" count as well.
  const bool as_png = core::LowercaseWideString(std::filesystem::path(path).extension()) == L".png";
  const std::optional<std::string> bytes = as_png ? EncodePng(surface) : EncodeBmp(surface);
  return bytes && Publish(path, *bytes);
}

}  // namespace zorv::host
