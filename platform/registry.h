// The registry reader. Values are outside input: types and sizes are checked, and texts need no terminator.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/owned.h"

namespace zorv::platform {

struct RegistryValue {
  LSTATUS error = ERROR_FILE_NOT_FOUND;  // ERROR_MORE_DATA for a value over the limit
  DWORD type = REG_NONE;
  std::vector<std::byte> data;

  std::optional<std::wstring> Text() const;  // REG_SZ or REG_EXPAND_SZ, not expanded, up to the first NUL
  std::optional<std::uint32_t> Dword() const;
};

class RegistryKey {
 public:
  static constexpr std::size_t kDefaultValueLimit = 1 << 20;

  static RegistryKey Open(HKEY parent, const wchar_t* path, REGSAM access = KEY_QUERY_VALUE);
  static RegistryKey Create(HKEY parent, const wchar_t* path, REGSAM access);

  explicit operator bool() const { return static_cast<bool>(key_); }
  LSTATUS Error() const { return error_; }
  HKEY Get() const { return key_.Get(); }

  // A key that did not open gives its own error for every value.
  RegistryValue Read(const wchar_t* name, std::size_t byte_limit = kDefaultValueLimit) const;
  std::optional<std::wstring> ReadText(const wchar_t* name) const { return Read(name).Text(); }
  std::optional<std::uint32_t> ReadDword(const wchar_t* name) const { return Read(name).Dword(); }

  // The name at `index`; ERROR_NO_MORE_ITEMS past the last.
  LSTATUS SubkeyName(DWORD index, std::wstring& name) const;
  LSTATUS ValueName(DWORD index, std::wstring& name) const;

 private:
  OwnedKey key_;
  LSTATUS error_ = ERROR_INVALID_HANDLE;
};

}  // namespace zorv::platform
