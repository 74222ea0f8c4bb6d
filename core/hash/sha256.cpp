/*
 * Computes SHA-256 digests in one call, without keeping anything between calls. Sha256Digest feeds
 * the whole blocks of the input straight to Sha256Block, then copies the rest into a small buffer,
 * pads it and feeds that too. Each block is spread into 64 words, mixed in 64 rounds and added to
 * the running state, so blocks must go in order. Words are read and written with the highest byte
 * first, whatever the byte order of the machine.
 */
#include "core/hash/sha256.h"

#include <bit>

namespace zorv::core {
namespace {

using State = std::array<std::uint32_t, 8>;

constexpr std::size_t kBlockBytes = 64;
constexpr std::size_t kLengthBytes = 8;

constexpr State kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

std::array<std::uint32_t, 64> MessageSchedule(const char* block) {
  std::array<std::uint32_t, 64> words{};
  // The bytes 61 62 63 80 become 0x61626380. The cast matters where char is signed: 0x80 would
  // otherwise extend to 0xFFFFFF80 and spoil the bytes above it.
  for (std::size_t i = 0; i < kBlockBytes; ++i) words[i / 4] = words[i / 4] << 8 | static_cast<std::uint8_t>(block[i]);
  for (std::size_t i = 16; i < words.size(); ++i) {
    const std::uint32_t early = words[i - 15], late = words[i - 2];
    const std::uint32_t sigma0 = std::rotr(early, 7) ^ std::rotr(early, 18) ^ (early >> 3);
    const std::uint32_t sigma1 = std::rotr(late, 17) ^ std::rotr(late, 19) ^ (late >> 10);
    words[i] = words[i - 16] + sigma0 + words[i - 7] + sigma1;
  }
  return words;
}

// Reads exactly 64 bytes from block, so the caller must have that many.
void Sha256Block(State& state, const char* block) {
  const auto words = MessageSchedule(block);
  State working = state;
  for (std::size_t round = 0; round < words.size(); ++round) {
    // The binding names a copy, so working can be assigned below while the old values are still
    // read.
    const auto [a, b, c, d, e, f, g, h] = working;
    const std::uint32_t sum0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const std::uint32_t sum1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const std::uint32_t choice = (e & f) ^ (~e & g);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t mixed = h + sum1 + choice + kRoundConstants[round] + words[round];
    working = {mixed + sum0 + majority, a, b, c, d + mixed, e, f, g};
  }
  for (std::size_t i = 0; i < state.size(); ++i) state[i] += working[i];
}

}  // namespace

std::array<std::uint8_t, 32> Sha256Digest(std::string_view bytes) {
  // Taken before the loop, which shortens the view.
  const std::uint64_t bit_count = std::uint64_t{bytes.size()} * 8;
  State state = kInitialState;
  for (; bytes.size() >= kBlockBytes; bytes.remove_prefix(kBlockBytes)) Sha256Block(state, bytes.data());

  // The padding is a one bit, zeros and the length, which may need a second block.
  std::array<char, 2 * kBlockBytes> tail{};
  // At most 63 bytes are left here. copy returns their number, which is also the place of the
  // marker.
  tail[bytes.copy(tail.data(), bytes.size())] = '\x80';
  // 55 bytes left need 55 + 1 + 8 = 64 and fit one block; 56 need 65 and take two.
  const std::size_t tail_size = bytes.size() + 1 + kLengthBytes <= kBlockBytes ? kBlockBytes : tail.size();
  // Fills the last eight bytes from the end backwards. For a message of 3 bytes the last one holds
  // 24 and the others stay zero.
  for (std::size_t i = 0; i < kLengthBytes; ++i) tail[tail_size - 1 - i] = static_cast<char>(bit_count >> 8 * i);
  for (std::size_t offset = 0; offset < tail_size; offset += kBlockBytes) Sha256Block(state, &tail[offset]);

  std::array<std::uint8_t, 32> digest;
  // Byte 0 is the top byte of the first word, shifted down by 24; byte 3 is its lowest.
  for (std::size_t i = 0; i < digest.size(); ++i)
    digest[i] = static_cast<std::uint8_t>(state[i / 4] >> 8 * (3 - i % 4));
  return digest;
}

std::string Sha256HexDigest(std::string_view bytes) {
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : Sha256Digest(bytes)) text += {kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
  return text;
}

}  // namespace zorv::core
