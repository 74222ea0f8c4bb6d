/*
 * Feeds pieces of data to the Windows SHA-256 provider, counts their bytes and gives the digest as
 * text. A failure to set up the provider is not reported at once: it leaves the hash handle null,
 * and adding or finishing then fails. The file check runs an open file through the same class and
 * compares the result with the expected digest.
 */
#include "host/update/installer_hash.h"

#include <array>
#include <vector>

#include "core/model/printf.h"
#include "host/update/release_manifest.h"

namespace zorv::host {
namespace {

constexpr DWORD kReadPiece = 64 * 1024;
constexpr ULONG kDigestBytes = 32;

}  // namespace

InstallerHash::InstallerHash() {
  if (BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(algorithm_.Put(), BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
    BCryptCreateHash(algorithm_.Get(), hash_.Put(), nullptr, 0, nullptr, 0, 0);
  }
}

bool InstallerHash::Add(std::span<const std::byte> piece) {
  size_ += piece.size();
  auto* const bytes = reinterpret_cast<UCHAR*>(const_cast<std::byte*>(piece.data()));
  // The size is counted before the test, so once the total passes the limit this piece and each
  // later one is refused.
  return hash_ && size_ <= kMaxInstallerBytes &&
         BCRYPT_SUCCESS(BCryptHashData(hash_.Get(), bytes, static_cast<ULONG>(piece.size()), 0));
}

// To be called once, after the last piece: finishing uses up the hash object.
std::optional<std::string> InstallerHash::Finish() {
  std::array<UCHAR, kDigestBytes> digest{};
  if (!hash_ || size_ == 0 || !BCRYPT_SUCCESS(BCryptFinishHash(hash_.Get(), digest.data(), kDigestBytes, 0))) {
    return std::nullopt;
  }
  std::string text;
  // Two digits per byte keep a leading zero: 10 becomes "0a", and 32 bytes make 64 digits.
  for (const UCHAR byte : digest) text += core::Printf("%02x", byte);
  return text;
}

bool FileSha256Matches(HANDLE file, std::string_view expected) {
  // The handle may have been read before, so hashing starts from the beginning. Afterwards the
  // file position is left wherever reading stopped.
  if (!SetFilePointerEx(file, {}, nullptr, FILE_BEGIN)) return false;
  InstallerHash hash;
  std::vector<std::byte> buffer(kReadPiece);
  for (DWORD count = 0;;) {
    if (!ReadFile(file, buffer.data(), kReadPiece, &count, nullptr)) return false;
    if (count == 0) break;
    if (!hash.Add(std::span(buffer).first(count))) return false;
  }
  const std::optional digest = hash.Finish();
  return digest && Sha256TextEquals(expected, *digest);
}

}  // namespace zorv::host
