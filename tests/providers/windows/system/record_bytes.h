// Lays out the records that Windows and firmware hand back, by offset, so that a test does not share the reader's
// idea of the layout.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/model/byte_reader.h"

namespace zorv::tests {

class RecordBytes {
 public:
  explicit RecordBytes(std::size_t size = 0) : bytes_(size) {}

  // Grows to make room.
  template <typename T>
  RecordBytes& Put(std::size_t offset, T value) {
    if (bytes_.size() < offset + sizeof(T)) bytes_.resize(offset + sizeof(T));
    std::memcpy(&bytes_[offset], &value, sizeof(T));
    return *this;
  }
  RecordBytes& PutText(std::size_t offset, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) Put(offset + 2 * i, text[i]);
    return *this;
  }
  RecordBytes& Append(const RecordBytes& other) {
    bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
    return *this;
  }

  operator core::ByteSpan() const { return bytes_; }
  core::ByteSpan Bytes() const { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::vector<std::byte> bytes_;
};

}  // namespace zorv::tests
