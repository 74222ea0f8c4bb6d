// Server certificates for 127.0.0.1, from authorities that the test process makes on first use and forgets at exit.
#pragma once

#include <functional>
#include <string>

namespace zorv::tests {

enum class CertificateTrust {
  kTrusted,          // its authority is in the machine's root store while the process lives
  kUnknownAuthority  // nobody has heard of its authority
};

struct ServerCertificate {
  std::string encoded;
  // With the certificate's private key, which never leaves memory. Empty on failure. Usable from any thread.
  std::function<std::string(std::string)> decrypt;
};

// Throws when it cannot be made.
const ServerCertificate& LoopbackCertificate(CertificateTrust trust);

}  // namespace zorv::tests
