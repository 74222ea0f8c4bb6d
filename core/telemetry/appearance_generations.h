// Numbers each appearance of a device id, so that a device that went away and came back starts a new series.
// Each provider keeps its own tracker, on the sampling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace zorv::core {

using AppearanceGenerations = std::map<std::string, std::uint64_t, std::less<>>;

class AppearanceGenerationTracker {
 public:
  // An id of the previous call keeps its number; any other gets the next one, from 1. Valid until the next call.
  const AppearanceGenerations& AssignAppearanceGenerations(const std::set<std::string>& ids);

 private:
  AppearanceGenerations generations_;
  std::uint64_t counter_ = 0;
};

}  // namespace zorv::core
