#include "platform/registry.h"

#include <algorithm>
#include <cstring>

#include "core/model/byte_reader.h"
#include "platform/grow_buffer.h"

namespace zorv::platform {
namespace {

constexpr GrowLimits kNameLimits = {.initial = 256, .maximum = 16'384};

template <typename Enumerate>
LSTATUS ReadName(std::wstring& name, Enumerate enumerate) {
  LSTATUS error = ERROR_MORE_DATA;
  DWORD length = 0;
  GrowAndRetry(name, kNameLimits, [&](std::wstring& buffer) -> NeededSize {
    length = static_cast<DWORD>(buffer.size());
    error = enumerate(buffer.data(), &length);
    return error == ERROR_MORE_DATA ? NeededSize(0) : std::nullopt;
  });
  name.resize(error == ERROR_SUCCESS ? length : 0);
  return error;
}

}  // namespace

std::optional<std::wstring> RegistryValue::Text() const {
  if (error != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  std::wstring text(data.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
  text.resize(std::min(text.size(), text.find(L'\0')));
  return text;
}

std::optional<std::uint32_t> RegistryValue::Dword() const {
  if (error != ERROR_SUCCESS || type != REG_DWORD || data.size() != sizeof(DWORD)) return std::nullopt;
  return core::ReadAt<std::uint32_t>(data, 0);
}

RegistryKey RegistryKey::Open(HKEY parent, const wchar_t* path, REGSAM access) {
  RegistryKey key;
  key.error_ = RegOpenKeyExW(parent, path, 0, access, key.key_.Put());
  return key;
}

RegistryKey RegistryKey::Create(HKEY parent, const wchar_t* path, REGSAM access) {
  RegistryKey key;
  key.error_ = RegCreateKeyExW(parent, path, 0, nullptr, 0, access, nullptr, key.key_.Put(), nullptr);
  return key;
}

RegistryValue RegistryKey::Read(const wchar_t* name, std::size_t byte_limit) const {
  RegistryValue value{.error = error_};
  if (!key_) return value;
  DWORD size = 0;
  const GrowLimits limits = {.initial = std::min<std::size_t>(256, byte_limit), .maximum = byte_limit};
  GrowAndRetry(value.data, limits, [&](std::vector<std::byte>& buffer) -> NeededSize {
    size = static_cast<DWORD>(buffer.size());
    value.error = RegQueryValueExW(Get(), name, nullptr, &value.type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    return value.error == ERROR_MORE_DATA ? NeededSize(size) : std::nullopt;
  });
  value.data.resize(value.error == ERROR_SUCCESS ? size : 0);
  return value;
}

LSTATUS RegistryKey::SubkeyName(DWORD index, std::wstring& name) const {
  return ReadName(name, [&](wchar_t* text, DWORD* length) {
    return RegEnumKeyExW(Get(), index, text, length, nullptr, nullptr, nullptr, nullptr);
  });
}

LSTATUS RegistryKey::ValueName(DWORD index, std::wstring& name) const {
  return ReadName(name, [&](wchar_t* text, DWORD* length) {
    return RegEnumValueW(Get(), index, text, length, nullptr, nullptr, nullptr, nullptr);
  });
}

}  // namespace zorv::platform
