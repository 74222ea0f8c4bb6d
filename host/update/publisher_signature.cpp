/*
 * Decides whether a file carries a valid signature made in the publisher's name. Windows verifies
 * the open file first; only then are the organization and common name of the signing certificate
 * compared with the expected name. The program can check its own image in the same way, either
 * directly or on a separate thread so that the caller can stop waiting. Failures along the way end
 * as false.
 */
#include "host/update/publisher_signature.h"

#include <softpub.h>
#include <wincrypt.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/environment.h"
#include "platform/utf.h"

namespace zorv::host {
namespace {

constexpr DWORD kMaxAttributeLength = 4096;

// One verification, whose certificates stay valid while it lives.
class TrustVerification {
 public:
  // The path, the handle and the publisher are not copied, so they must outlive this object.
  TrustVerification(const std::wstring& path, HANDLE file, const Publisher& publisher)
      : publisher_(publisher), file_{.cbStruct = sizeof(file_), .pcwszFilePath = path.c_str(), .hFile = file} {
    data_.dwUIChoice = WTD_UI_NONE;
    data_.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data_.dwUnionChoice = WTD_CHOICE_FILE;
    data_.pFile = &file_;
    data_.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;
    // Any other result counts as a refusal, including one where the revocation state could not be
    // found out.
    trusted_ = Run(WTD_STATEACTION_VERIFY) == ERROR_SUCCESS;
  }
  // A copy would point to the other object's file information and close the same state a second
  // time.
  TrustVerification(const TrustVerification&) = delete;
  TrustVerification& operator=(const TrustVerification&) = delete;
  // Verification leaves state behind in data_, and only a second call with the same structure
  // releases it. This is needed after a failed verification as well.
  ~TrustVerification() { Run(WTD_STATEACTION_CLOSE); }

  // Null unless the signature is trusted.
  PCCERT_CONTEXT SigningCertificate() const {
    // The certificate found through this chain belongs to the verification state. The caller must
    // not free it, nor use it after this object is gone.
    auto* const provider = trusted_ ? WTHelperProvDataFromStateData(data_.hWVTStateData) : nullptr;
    auto* const signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    const auto* const link = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    return link ? link->pCert : nullptr;
  }

 private:
  LONG Run(DWORD state_action) {
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    data_.dwStateAction = state_action;
    return publisher_.verifyTrust(nullptr, &action, &data_);
  }

  const Publisher& publisher_;
  WINTRUST_FILE_INFO file_;
  WINTRUST_DATA data_{.cbStruct = sizeof(data_)};
  bool trusted_ = false;
};

std::wstring CertNameAttribute(PCCERT_CONTEXT certificate, const char* identifier) {
  void* const type = const_cast<char*>(identifier);
  const DWORD length = CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, type, nullptr, 0);
  // The length counts the closing null, so 1 means that the certificate has no such attribute. A
  // four-letter name gives 5, and the null is removed at the end.
  if (length < 2 || length > kMaxAttributeLength) return {};
  std::wstring text(length, L'\0');
  if (CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, type, text.data(), length) != length) return {};
  text.pop_back();
  return text;
}

}  // namespace

std::string_view ExpectedPublisherName() { return ZORV_PUBLISHER_NAME; }

platform::OwnedHandle OpenFileUnchangeable(const std::wstring& path) {
  return platform::OwnedHandle(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool IsFilePublisherSigned(const std::wstring& path, HANDLE file, const Publisher& publisher) {
  const std::wstring expected = platform::Utf8ToWideStrict(publisher.name).value_or(L"");
  // Essential, because a missing attribute reads as an empty string and would equal an empty
  // expected name. A name that is not valid UTF-8 ends here too.
  if (expected.empty()) return false;
  // Must stay in scope until both names have been read from the certificate.
  const TrustVerification verification(path, file, publisher);
  const PCCERT_CONTEXT certificate = verification.SigningCertificate();
  return certificate && CertNameAttribute(certificate, szOID_ORGANIZATION_NAME) == expected &&
         CertNameAttribute(certificate, szOID_COMMON_NAME) == expected;
}

bool IsOwnImagePublisherSigned(const Publisher& publisher) {
  const std::wstring path = platform::ProgramPath();
  const platform::OwnedHandle image = OpenFileUnchangeable(path);
  return image && IsFilePublisherSigned(path, image.Get(), publisher);
}

bool IsOwnImagePublisherSigned(const Publisher& publisher, const std::stop_token& stop) {
  // Shared with the thread, which may outlive the caller.
  struct Verdict {
    std::mutex mutex;
    std::condition_variable_any given;
    std::optional<bool> trusted;
  };
  const auto verdict = std::make_shared<Verdict>();
  try {
    // The publisher is captured by value for the same reason as the verdict is shared: the thread
    // may still run when the caller's objects are gone.
    std::thread([verdict, publisher] {
      bool trusted = false;
      // An exception that left the thread would end the process. Caught here, it leaves the
      // verdict at false.
      try {
        trusted = IsOwnImagePublisherSigned(publisher);
      } catch (...) {
      }
      const std::scoped_lock lock(verdict->mutex);
      verdict->trusted = trusted;
      verdict->given.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return false;  // no thread to check with: not trusted
  }
  std::unique_lock lock(verdict->mutex);
  // A stop request without a verdict makes the wait return false, and the empty optional is then
  // not read. A verdict that is already there counts even if a stop was requested.
  return verdict->given.wait(lock, stop, [&] { return verdict->trusted.has_value(); }) && *verdict->trusted;
}

}  // namespace zorv::host
