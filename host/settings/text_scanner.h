// Reads the small text formats of the settings from left to right.
#pragma once

#include <charconv>
#include <string_view>

namespace zorv::host {

// After the first thing that is not as expected the scanner has failed for good, so a caller asks once, at the end.
class TextScanner {
 public:
  explicit TextScanner(std::string_view text) : rest_(text) {}

  // An optional "-" and digits, within 32 bits.
  int Integer() {
    int value = 0;
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    if (error != std::errc{}) failed_ = true;
    rest_.remove_prefix(end - rest_.data());
    return value;
  }

  int IntegerBefore(char separator) {
    const int value = Integer();
    Expect(separator);
    return value;
  }

  void Expect(char c) {
    if (Take(1) != std::string_view(&c, 1)) failed_ = true;
  }

  std::string_view Take(std::size_t length) {
    if (length > rest_.size()) failed_ = true;
    const std::string_view taken = rest_.substr(0, length);
    rest_.remove_prefix(taken.size());
    return taken;
  }

  std::string_view Rest() const { return rest_; }
  bool Failed() const { return failed_; }
  bool ReadAll() const { return !failed_ && rest_.empty(); }

 private:
  std::string_view rest_;
  bool failed_ = false;
};

}  // namespace zorv::host
