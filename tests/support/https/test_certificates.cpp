/*
 * Makes key pairs and certificates with the Windows crypto API. An Authority creates a short-lived
 * signing Identity, has it certify itself as the root and then certify the server's Identity, and
 * offers the server's certificate together with a function that decrypts with the server's key.
 * LoopbackCertificate holds the authorities in static variables, so the references it returns stay
 * good until the process exits. The trusted authority's root goes into the machine's store on
 * first use, and its destructor takes it out again.
 */
#include "tests/support/https/test_certificates.h"

#include <windows.h>

#include <wincrypt.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/owned.h"

namespace zorv::tests {
namespace {

using Bytes = std::vector<BYTE>;
using OwnedCertificate = platform::Owned<PCCERT_CONTEXT, CertFreeCertificateContext>;

void CloseStore(HCERTSTORE store) { CertCloseStore(store, 0); }
void ReleaseProvider(HCRYPTPROV provider) { CryptReleaseContext(provider, 0); }

// Must directly follow the call it checks, as another API call in between could replace the last
// error.
void Require(bool succeeded, const char* what) {
  if (!succeeded) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

// Runs a call twice: for the size of its answer, then for the answer.
template <typename Call>
Bytes Fetch(const char* what, Call call) {
  DWORD size = 0;
  Require(call(nullptr, &size), what);
  Bytes bytes(size);
  Require(call(bytes.data(), &size), what);
  // The first call may report more room than the answer takes, so the second one's size counts.
  bytes.resize(size);
  return bytes;
}

Bytes Encode(const char* type, const void* value) {
  return Fetch("encode",
               [&](BYTE* out, DWORD* size) { return CryptEncodeObject(X509_ASN_ENCODING, type, value, out, size); });
}

// Points into the vector, which must outlive the blob and keep its size.
CRYPT_DATA_BLOB Blob(Bytes& bytes) { return {static_cast<DWORD>(bytes.size()), bytes.data()}; }

FILETIME DaysFromNow(int days) {
  constexpr LONGLONG kTicksPerDay = 864'000'000'000;
  FILETIME time;
  GetSystemTimeAsFileTime(&time);
  ULARGE_INTEGER ticks{{time.dwLowDateTime, time.dwHighDateTime}};
  // A FILETIME counts steps of 100 ns, so a day has 86,400 times 10,000,000 of them. A negative
  // number of days wraps around in the cast, and the unsigned addition then comes out as a
  // subtraction.
  ticks.QuadPart += static_cast<ULONGLONG>(days * kTicksPerDay);
  return {ticks.LowPart, ticks.HighPart};
}

// A name and its key pair.
class Identity {
 public:
  explicit Identity(const std::wstring& common_name) {
    constexpr DWORD kKeyBits = 2048;
    // CRYPT_VERIFYCONTEXT opens no named key container, so the key is not stored on disk.
    Require(CryptAcquireContextW(provider_.Put(), nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT), "provider");
    // The upper 16 bits of the flags carry the key's length.
    Require(CryptGenKey(provider_.Get(), AT_KEYEXCHANGE, kKeyBits << 16, key_.Put()), "key");
    name_ = Fetch("name", [&](BYTE* out, DWORD* size) {
      return CertStrToNameW(X509_ASN_ENCODING, (L"CN=" + common_name).c_str(), CERT_X500_NAME_STR, nullptr, out, size,
                            nullptr);
    });
  }

  // Signs the subject's name and public key with this identity's key. An identity that passes
  // itself as the subject gets a self-signed certificate. `info` merely points at the names, the
  // serial number, the extension and the strings, so all of them must stay in place until the
  // signing call is done.
  OwnedCertificate Certify(Identity& subject, BYTE serial, const char* extension_id, Bytes extension_value) {
    // The structure is followed by the data it points to, so this buffer has to live as long as
    // the copy of the structure in `info`.
    Bytes public_key = Fetch("public key", [&](BYTE* out, DWORD* size) {
      return CryptExportPublicKeyInfo(subject.provider_.Get(), AT_KEYEXCHANGE, X509_ASN_ENCODING,
                                      reinterpret_cast<CERT_PUBLIC_KEY_INFO*>(out), size);
    });
    std::string algorithm = szOID_RSA_SHA256RSA;
    std::string id = extension_id;
    CERT_EXTENSION extension{id.data(), FALSE, Blob(extension_value)};
    CERT_INFO info{};
    info.dwVersion = CERT_V3;
    info.SerialNumber = {1, &serial};
    info.SignatureAlgorithm.pszObjId = algorithm.data();
    info.Issuer = Blob(name_);
    // Valid from one day back to one day ahead, which leaves room for small clock differences.
    info.NotBefore = DaysFromNow(-1);
    info.NotAfter = DaysFromNow(1);
    info.Subject = Blob(subject.name_);
    info.SubjectPublicKeyInfo = *reinterpret_cast<CERT_PUBLIC_KEY_INFO*>(public_key.data());
    info.cExtension = 1;
    info.rgExtension = &extension;
    const Bytes encoded = Fetch("sign", [&](BYTE* out, DWORD* size) {
      return CryptSignAndEncodeCertificate(provider_.Get(), AT_KEYEXCHANGE, X509_ASN_ENCODING, X509_CERT_TO_BE_SIGNED,
                                           &info, &info.SignatureAlgorithm, nullptr, out, size);
    });
    OwnedCertificate certificate(
        CertCreateCertificateContext(X509_ASN_ENCODING, encoded.data(), static_cast<DWORD>(encoded.size())));
    Require(static_cast<bool>(certificate), "certificate");
    return certificate;
  }

  std::string Decrypt(std::string bytes) {
    // All connections to a server share one key, and their threads may get here together.
    const std::lock_guard lock(mutex_);
    std::ranges::reverse(bytes);  // this interface wants its numbers little-endian
    auto size = static_cast<DWORD>(bytes.size());
    // With no flags this expects PKCS #1 v1.5 padding, which is what the RSA key exchange of TLS
    // uses. The call shrinks `size` to the length of the plain text.
    if (!CryptDecrypt(key_.Get(), 0, TRUE, 0, reinterpret_cast<BYTE*>(bytes.data()), &size)) return {};
    return bytes.substr(0, size);
  }

 private:
  std::mutex mutex_;
  platform::Owned<HCRYPTPROV, ReleaseProvider> provider_;
  // Declared after the provider, so that it is destroyed before the provider is released.
  platform::Owned<HCRYPTKEY, CryptDestroyKey> key_;
  Bytes name_;
};

// Lists the address both as a DNS name and as an IP address, so a client finds it whichever kind
// it compares. The entries point at local variables, which is why the encoding happens before the
// return.
Bytes LoopbackNames() {
  std::wstring text = L"127.0.0.1";
  Bytes address = {127, 0, 0, 1};
  std::array<CERT_ALT_NAME_ENTRY, 2> entries{};
  entries[0].dwAltNameChoice = CERT_ALT_NAME_DNS_NAME;
  entries[0].pwszDNSName = text.data();
  entries[1].dwAltNameChoice = CERT_ALT_NAME_IP_ADDRESS;
  entries[1].IPAddress = Blob(address);
  const CERT_ALT_NAME_INFO names{entries.size(), entries.data()};
  return Encode(X509_ALTERNATE_NAME, &names);
}

class Authority {
 public:
  explicit Authority(const std::wstring& role) : server_(L"127.0.0.1") {
    // The authority's key ends with this constructor, so nothing else can ever be signed with it.
    Identity authority(L"ZORV " + role + L" test authority " + std::to_wstring(GetCurrentProcessId()));
    // Marks the root as an authority, with no limit on the length of the chain.
    const CERT_BASIC_CONSTRAINTS2_INFO is_authority{TRUE, FALSE, 0};
    root_ = authority.Certify(authority, 1, szOID_BASIC_CONSTRAINTS2, Encode(X509_BASIC_CONSTRAINTS2, &is_authority));
    const OwnedCertificate leaf = authority.Certify(server_, 2, szOID_SUBJECT_ALT_NAME2, LoopbackNames());
    certificate_ = {{reinterpret_cast<const char*>(leaf->pbCertEncoded), leaf->cbCertEncoded},
                    [this](std::string bytes) { return server_.Decrypt(std::move(bytes)); }};
  }
  // The decrypt function holds `this`, so a copy would go on using the key of the object it came
  // from.
  Authority(const Authority&) = delete;
  Authority& operator=(const Authority&) = delete;
  ~Authority() {
    if (!installed_) return;
    const auto roots = OpenRoots();
    if (const auto* found =
            CertFindCertificateInStore(roots.Get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, root_.Get(), nullptr)) {
      // This call also frees the context it is given, so `found` needs no release of its own.
      CertDeleteCertificateFromStore(found);
    }
  }

  Authority& Install() {
    Require(CertAddCertificateContextToStore(OpenRoots().Get(), root_.Get(), CERT_STORE_ADD_REPLACE_EXISTING, nullptr),
            "trust");
    // Set after the store has accepted the root, so the destructor looks for nothing that was not
    // added.
    installed_ = true;
    return *this;
  }
  const ServerCertificate& Certificate() const { return certificate_; }

 private:
  static platform::Owned<HCERTSTORE, CloseStore> OpenRoots() {
    // This is the store for the whole machine, and changing it on Windows takes administrator
    // rights.
    return platform::Owned<HCERTSTORE, CloseStore>(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root"));
  }

  Identity server_;
  OwnedCertificate root_;
  ServerCertificate certificate_;
  bool installed_ = false;
};

}  // namespace

const ServerCertificate& LoopbackCertificate(CertificateTrust trust) {
  // Always made first: a process reads the root store once, when it checks its first certificate.
  static Authority trusted(L"trusted");
  // Installing within the initializer makes it happen once, even when several threads ask first.
  // If it throws, the next call tries again.
  static const ServerCertificate& trusted_certificate = trusted.Install().Certificate();
  if (trust == CertificateTrust::kTrusted) return trusted_certificate;
  // Made when first asked for and not installed, so clients find no trusted root for it.
  static const Authority unknown(L"unknown");
  return unknown.Certificate();
}

}  // namespace zorv::tests
