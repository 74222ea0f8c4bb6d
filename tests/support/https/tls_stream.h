// The server's end of one TLS connection, over a blocking socket. Wine's own TLS has no server side, so this speaks
// just enough for WinHTTP: version 1.2 with TLS_RSA_WITH_AES_128_GCM_SHA256. It protects nothing; it is for tests.
#pragma once

#include <winsock2.h>

#include <bcrypt.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/owned.h"
#include "tests/support/https/test_certificates.h"

namespace zorv::tests {

class TlsStream {
 public:
  explicit TlsStream(SOCKET socket) : socket_(socket) {}

  // Each returns false once the connection is of no more use.
  bool Accept(const ServerCertificate& certificate);
  bool ReadMore(std::string& plain);
  bool Write(std::string_view plain);

 private:
  enum class Record : char { kChangeCipher = 20, kHandshake = 22, kData = 23 };
  enum class Handshake : char { kServerHello = 2, kCertificate = 11, kServerHelloDone = 14, kFinished = 20 };

  // One direction of the connection, which is in the clear until it has a key.
  struct Direction {
    void Start(std::string_view key_bytes, std::string_view salt_bytes);
    // Encrypts or decrypts in place, and makes or checks the tag.
    bool Transform(bool encrypt, Record type, std::string_view nonce, std::string& text, std::string& tag);

    platform::Owned<BCRYPT_KEY_HANDLE, BCryptDestroyKey> key;
    std::string salt;
    std::uint64_t sequence = 0;
  };

  std::optional<std::string> Receive(std::size_t size) const;
  std::optional<std::string> ReadRecord(Record type);
  bool WriteRecord(Record type, std::string text);
  std::optional<std::string> ReadHandshake();
  bool WriteHandshake(Handshake type, const std::string& body);

  SOCKET socket_;
  Direction in_;
  Direction out_;
  std::string transcript_;
};

}  // namespace zorv::tests
