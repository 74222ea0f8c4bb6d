/*
 * Speaks the server's side of TLS 1.2 on a socket. Accept must succeed first: it trades handshake
 * messages, derives the keys from the secret that the client encrypted for the certificate, and
 * switches each direction to AES-GCM. ReadMore and Write then carry the data. All traffic passes
 * through ReadRecord and WriteRecord, which leave the bytes plain until their direction has a key.
 * The handshake messages collect in transcript_, since the server's last one must contain a hash
 * of those before it.
 */
#include "tests/support/https/tls_stream.h"

#include <utility>

namespace zorv::tests {
namespace {

using namespace std::string_literals;

constexpr std::size_t kRandomSize = 32;
constexpr std::size_t kKeySize = 16;
constexpr std::size_t kSaltSize = 4;
constexpr std::size_t kNonceSize = 8;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kLargestRecord = 16 * 1024;
constexpr char kVersion[] = "\x03\x03";

// BCrypt takes pointers to non-const even for its input. Where it writes through one, the string
// behind the view must not be const.
PUCHAR Raw(std::string_view bytes) { return reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())); }
ULONG Size(std::string_view bytes) { return static_cast<ULONG>(bytes.size()); }

std::string BigEndian(std::uint64_t value, int width) {
  std::string bytes;
  while (width-- > 0) bytes += static_cast<char>(value >> 8 * width);
  return bytes;
}

std::string WithLength(const std::string& bytes, int width) { return BigEndian(bytes.size(), width) + bytes; }

BCRYPT_ALG_HANDLE OpenAlgorithm(const wchar_t* name, ULONG flags = 0) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCryptOpenAlgorithmProvider(&algorithm, name, nullptr, flags);
  return algorithm;
}

// With a key, the HMAC.
std::string Sha256(std::string_view bytes, std::string_view key = {}) {
  // Opened once and kept for the life of the process, for all connections.
  static const BCRYPT_ALG_HANDLE plain = OpenAlgorithm(BCRYPT_SHA256_ALGORITHM);
  static const BCRYPT_ALG_HANDLE keyed = OpenAlgorithm(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
  platform::Owned<BCRYPT_HASH_HANDLE, BCryptDestroyHash> hash;
  std::string digest(32, '\0');
  BCryptCreateHash(key.empty() ? plain : keyed, hash.Put(), nullptr, 0, Raw(key), Size(key), 0);
  BCryptHashData(hash.Get(), Raw(bytes), Size(bytes), 0);
  BCryptFinishHash(hash.Get(), Raw(digest), Size(digest), 0);
  return digest;
}

// The pseudorandom function of RFC 5246.
std::string Expand(std::string_view secret, const std::string& seed, std::size_t size) {
  std::string bytes;
  // Each round hashes the previous link into a new one and yields 32 bytes. A master secret of 48
  // bytes thus takes two rounds, and the last 16 of their 64 bytes are cut off.
  for (std::string link = seed; bytes.size() < size;) {
    link = Sha256(link, secret);
    bytes += Sha256(link + seed, secret);
  }
  return bytes.substr(0, size);
}

}  // namespace

void TlsStream::Direction::Start(std::string_view key_bytes, std::string_view salt_bytes) {
  static const BCRYPT_ALG_HANDLE gcm = [] {
    const BCRYPT_ALG_HANDLE aes = OpenAlgorithm(BCRYPT_AES_ALGORITHM);
    wchar_t mode[] = BCRYPT_CHAIN_MODE_GCM;
    // The mode has to be set before keys are made from this handle, because they take it over.
    BCryptSetProperty(aes, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(mode), sizeof mode, 0);
    return aes;
  }();
  BCryptGenerateSymmetricKey(gcm, key.Put(), nullptr, 0, Raw(key_bytes), Size(key_bytes), 0);
  salt = salt_bytes;
}

// Handles one record. The counter moves on with each call and is covered by the tag, so records
// must pass through once and in order, or the two ends stop agreeing.
bool TlsStream::Direction::Transform(bool encrypt, Record type, std::string_view nonce, std::string& text,
                                     std::string& tag) {
  // The 4 bytes of salt from the handshake and the 8 that travel with the record make up GCM's
  // 12-byte nonce.
  const std::string vector = salt + std::string(nonce);
  // The tag also covers these bytes, though they are not encrypted. The length is that of the
  // plain text, without nonce and tag.
  const std::string header = BigEndian(sequence++, 8) + static_cast<char>(type) + kVersion + BigEndian(text.size(), 2);
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO mode{};
  mode.cbSize = sizeof mode;
  mode.dwInfoVersion = BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO_VERSION;
  mode.pbNonce = Raw(vector);
  mode.cbNonce = Size(vector);
  mode.pbAuthData = Raw(header);
  mode.cbAuthData = Size(header);
  mode.pbTag = Raw(tag);
  mode.cbTag = Size(tag);
  ULONG size = 0;
  const auto cipher = encrypt ? BCryptEncrypt : BCryptDecrypt;
  // The text keeps its length, so it can be overwritten in place. When decrypting, a tag that does
  // not match makes the call fail.
  return cipher(key.Get(), Raw(text), Size(text), &mode, nullptr, 0, Raw(text), Size(text), &size, 0) == 0;
}

std::optional<std::string> TlsStream::Receive(std::size_t size) const {
  std::string bytes(size, '\0');
  for (std::size_t filled = 0; filled < size;) {
    // recv may return less than was asked for. Zero means that the other end has closed, and it
    // ends the read just as an error does.
    const int count = recv(socket_, bytes.data() + filled, static_cast<int>(size - filled), 0);
    if (count <= 0) return std::nullopt;
    filled += static_cast<std::size_t>(count);
  }
  return bytes;
}

std::optional<std::string> TlsStream::ReadRecord(Record type) {
  const auto header = Receive(5);
  // Any other type of record, such as an alert, ends the connection here.
  if (!header || header->front() != static_cast<char>(type)) return std::nullopt;
  // Raw makes the bytes unsigned, so those above 127 do not turn negative. Bytes 1 and 44 give a
  // length of 300.
  auto body = Receive(Raw(*header)[3] << 8 | Raw(*header)[4]);
  if (!body || !in_.key) return body;
  // An encrypted body is the nonce, the text and the tag, so one of 40 bytes holds 16 of text. A
  // shorter one than nonce and tag together would make the subtraction below wrap around.
  if (body->size() < kNonceSize + kTagSize) return std::nullopt;
  std::string text = body->substr(kNonceSize, body->size() - kNonceSize - kTagSize);
  std::string tag = body->substr(body->size() - kTagSize);
  if (!in_.Transform(false, type, body->substr(0, kNonceSize), text, tag)) return std::nullopt;
  return text;
}

bool TlsStream::WriteRecord(Record type, std::string text) {
  if (out_.key) {
    // The counter does not repeat under a key, which GCM demands of its nonce. It is read here
    // before Transform advances it.
    const std::string nonce = BigEndian(out_.sequence, kNonceSize);
    std::string tag(kTagSize, '\0');
    if (!out_.Transform(true, type, nonce, text, tag)) return false;
    text = nonce + text + tag;
  }
  // The inner parentheses matter: a char plus kVersion would be pointer arithmetic, not joined
  // text.
  const std::string record = static_cast<char>(type) + (kVersion + WithLength(text, 2));
  for (std::string_view rest = record; !rest.empty();) {
    const int count = send(socket_, rest.data(), static_cast<int>(rest.size()), 0);
    if (count <= 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// The body of a message. WinHTTP gives each a record of its own.
std::optional<std::string> TlsStream::ReadHandshake() {
  constexpr std::size_t kHeaderSize = 4;
  const auto message = ReadRecord(Record::kHandshake);
  // The two further bytes let Accept skip a version or length field without going past the end.
  if (!message || message->size() < kHeaderSize + 2) return std::nullopt;
  // The transcript takes the message with its header, while the caller gets the body alone.
  transcript_ += *message;
  return message->substr(kHeaderSize);
}

bool TlsStream::WriteHandshake(Handshake type, const std::string& body) {
  std::string message = static_cast<char>(type) + WithLength(body, 3);
  transcript_ += message;
  return WriteRecord(Record::kHandshake, std::move(message));
}

bool TlsStream::Accept(const ServerCertificate& certificate) {
  const auto hello = ReadHandshake();
  if (!hello) return false;
  // The client's message starts with two bytes of version, followed by its random bytes.
  const std::string client_random = hello->substr(2, kRandomSize);
  const std::string server_random = Sha256(client_random);

  // No session id, the one cipher suite, no compression, and the extension that rules out renegotiation.
  const std::string choices = "\x00\x00\x9c\x00"s + WithLength("\xff\x01\x00\x01\x00"s, 2);
  // The certificate has two lengths in front, its own and that of the list in which it is the sole
  // entry.
  if (!WriteHandshake(Handshake::kServerHello, kVersion + server_random + choices) ||
      !WriteHandshake(Handshake::kCertificate, WithLength(WithLength(certificate.encoded, 3), 3)) ||
      !WriteHandshake(Handshake::kServerHelloDone, {})) {
    return false;
  }

  const auto key_exchange = ReadHandshake();
  // The change of cipher is not a handshake message, so it stays out of the transcript.
  if (!key_exchange || !ReadRecord(Record::kChangeCipher)) return false;
  // The encrypted secret comes after a length of two bytes.
  const std::string master =
      Expand(certificate.decrypt(key_exchange->substr(2)), "master secret" + client_random + server_random, 48);
  // Here the server's random bytes come first, the reverse of the master secret's order. The 40
  // bytes are the client's key, the server's key, the client's salt and the server's salt, at 0,
  // 16, 32 and 36.
  const std::string keys = Expand(master, "key expansion" + server_random + client_random, 2 * (kKeySize + kSaltSize));
  in_.Start(keys.substr(0, kKeySize), keys.substr(2 * kKeySize, kSaltSize));
  // The client's last message is already encrypted, so in_ must have its key by now. The server's
  // own change of cipher still goes out in the clear, so out_ gets its key after it.
  if (!ReadHandshake() || !WriteRecord(Record::kChangeCipher, "\x01")) return false;
  out_.Start(keys.substr(kKeySize, kKeySize), keys.substr(2 * kKeySize + kSaltSize));
  // The hash is taken before WriteHandshake adds this message to the transcript, and so covers
  // everything up to the client's last one.
  return WriteHandshake(Handshake::kFinished, Expand(master, "server finished" + Sha256(transcript_), 12));
}

// Adds the text of one record, which may be empty, so success does not promise new bytes.
bool TlsStream::ReadMore(std::string& plain) {
  const auto text = ReadRecord(Record::kData);
  if (text) plain += *text;
  return text.has_value();
}

bool TlsStream::Write(std::string_view plain) {
  // A TLS record holds at most 16 KiB of plain text, so 40000 bytes go out as 16384, 16384 and
  // 7232. Empty text sends nothing.
  for (std::size_t at = 0; at < plain.size(); at += kLargestRecord) {
    if (!WriteRecord(Record::kData, std::string(plain.substr(at, kLargestRecord)))) return false;
  }
  return true;
}

}  // namespace zorv::tests
