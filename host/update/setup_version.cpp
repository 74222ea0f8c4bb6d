#include "host/update/setup_version.h"

#include <windows.h>

#include <cstddef>
#include <span>
#include <vector>

#include "host/render/text.h"
#include "host/update/release_manifest.h"

namespace zorv::host {
namespace {

constexpr DWORD kMaxResourceBytes = 1 << 20;
constexpr std::size_t kMaxTranslations = 256;
constexpr UINT kMaxTextLength = 256;  // with the terminator

using VersionResource = std::vector<std::byte>;

struct Translation {
  WORD language;
  WORD codePage;
};

VersionResource ReadVersionResource(const std::wstring& path) {
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  if (size == 0 || size > kMaxResourceBytes) return {};
  VersionResource resource(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, resource.data())) return {};
  return resource;
}

// `length` counts characters for a text, and bytes for anything else.
template <typename T>
const T* Query(const VersionResource& resource, const std::wstring& block, UINT& length) {
  void* value = nullptr;
  return VerQueryValueW(resource.data(), block.c_str(), &value, &length) ? static_cast<const T*>(value) : nullptr;
}

std::optional<VersionNumbers> ProductVersion(const VersionResource& resource) {
  UINT size = 0;
  const auto* const fixed = Query<VS_FIXEDFILEINFO>(resource, L"\\", size);
  if (!fixed || size < sizeof(*fixed) || fixed->dwSignature != VS_FFI_SIGNATURE) return std::nullopt;
  return VersionNumbers{HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                        HIWORD(fixed->dwProductVersionLS)};
}

std::span<const Translation> Translations(const VersionResource& resource) {
  UINT size = 0;
  const auto* const list = Query<Translation>(resource, L"\\VarFileInfo\\Translation", size);
  if (!list || size % sizeof(Translation) != 0 || size / sizeof(Translation) > kMaxTranslations) return {};
  return {list, size / sizeof(Translation)};
}

std::wstring FirstText(const VersionResource& resource, const wchar_t* name) {
  for (const auto& [language, code_page] : Translations(resource)) {
    UINT length = 0;
    const auto* const text =
        Query<wchar_t>(resource, WidePrintf(L"\\StringFileInfo\\%04x%04x\\%ls", language, code_page, name), length);
    if (text && length >= 2 && length <= kMaxTextLength && text[length - 1] == L'\0') return {text, length - 1};
  }
  return {};
}

}  // namespace

bool CheckSetupVersionInfo(const std::wstring& path, std::string_view expected_version) {
  const VersionResource resource = ReadVersionResource(path);
  if (resource.empty()) return false;
  const std::optional expected = ParseVersion(expected_version);
  const std::optional found = ProductVersion(resource);
  return expected && found && VersionEquals(*expected, *found) &&
         FirstText(resource, L"ProductName") == L"Ruru Zezidov ZORV" &&
         FirstText(resource, L"FileDescription") ==
             L"Ruru Zezidov ZORV Setup (" + Utf8ToWide(kBuildArchitecture) + L")";
}

}  // namespace zorv::host
