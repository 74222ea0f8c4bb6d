// The SHA-256 of an installer, taken piece by piece. It refuses a size that no installer has. Usable from any thread.
#pragma once

#include <windows.h>

#include <bcrypt.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/owned.h"

namespace zorv::host {

inline constexpr std::uint64_t kMaxInstallerBytes = 256 << 20;

class InstallerHash {
 public:
  InstallerHash();

  [[nodiscard]] bool Add(std::span<const std::byte> piece);
  // Lower-case hexadecimal digits; nothing when no byte was added.
  std::optional<std::string> Finish();

 private:
  static void CloseAlgorithm(BCRYPT_ALG_HANDLE algorithm) { BCryptCloseAlgorithmProvider(algorithm, 0); }

  platform::Owned<BCRYPT_ALG_HANDLE, CloseAlgorithm> algorithm_;
  platform::Owned<BCRYPT_HASH_HANDLE, BCryptDestroyHash> hash_;
  std::uint64_t size_ = 0;
};

bool FileSha256Matches(HANDLE file, std::string_view expected);

}  // namespace zorv::host
