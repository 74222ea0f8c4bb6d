// How a test directs the stand-in programs of an update, and hears what they did: variables that they inherit.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace zorv::tests {

inline constexpr char kJournalVariable[] = "UPDATE_TEST_JOURNAL";
inline constexpr char kPortVariable[] = "UPDATE_TEST_PORT";
inline constexpr char kMishapVariable[] = "UPDATE_TEST_MISHAP";
inline constexpr char kSetupExitVariable[] = "UPDATE_TEST_SETUP_EXIT";

inline std::string Variable(const char* name) {
  const char* const value = std::getenv(name);
  return value ? value : "";
}

inline void Journal(const std::string& line) {
  std::ofstream(Variable(kJournalVariable), std::ios::app | std::ios::binary) << line + '\n';
}

}  // namespace zorv::tests
