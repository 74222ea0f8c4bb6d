// The bounded reader of a list of strings that ends in two NULs, as the list of drives does. Includes no Windows
// header; usable from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace zorv::platform {

enum class StringListStatus { kOk = 0, kFailed = 1, kCancelled = 2, kMalformed = 3 };

struct StringListResult {
  StringListStatus status = StringListStatus::kFailed;
  std::vector<std::wstring> strings;
};

// Answers as GetLogicalDriveStringsW does: the length written without the last NUL, the length needed when the buffer
// is too small, or 0 on failure.
using StringListSource = std::function<std::uint64_t(std::span<wchar_t>)>;

StringListResult ReadDoubleNulStringList(const StringListSource& source, const std::stop_token& stop = {});

}  // namespace zorv::platform
