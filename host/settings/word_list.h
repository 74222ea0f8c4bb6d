// The words that stand for an enumeration's values in files and on the command line.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace zorv::host {

template <typename T>
struct Word {
  std::string_view text;
  T value;
};

// Several words may mean one value; the first of them is the one that is written.
template <typename T>
using WordList = std::span<const Word<T>>;

template <typename T>
constexpr std::optional<T> ValueOfWord(WordList<T> words, std::string_view text) {
  for (const Word<T>& word : words) {
    if (word.text == text) return word.value;
  }
  return std::nullopt;
}

template <typename T>
constexpr std::optional<std::string_view> WordOfValue(WordList<T> words, T value) {
  for (const Word<T>& word : words) {
    if (word.value == value) return word.text;
  }
  return std::nullopt;
}

}  // namespace zorv::host
