// A GUID in the form that the registry uses. Usable from any thread.
#pragma once

#include <windows.h>

#include <objbase.h>

#include <array>
#include <string>

#include "platform/utf.h"

namespace zorv::providers {

// Empty for the all-zero GUID.
inline std::string GuidText(const GUID& guid) {
  std::array<wchar_t, 64> text{};
  if (guid == GUID{} || StringFromGUID2(guid, text.data(), text.size()) == 0) return {};
  return platform::ToUtf8(text.data());
}

}  // namespace zorv::providers
