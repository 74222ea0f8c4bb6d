/*
 * Checks that new devices are numbered in sorted order, that one which stays keeps its number, and
 * that one which returns gets a fresh number, as "a" goes from 1 to 4.
 */
#include "core/telemetry/appearance_generations.h"

#include <gtest/gtest.h>

namespace zorv::core {
namespace {

TEST(AppearanceGenerations, ADeviceThatComesBackGetsANewNumber) {
  AppearanceGenerationTracker tracker;
  EXPECT_EQ(tracker.AssignAppearanceGenerations({"b", "a"}), (AppearanceGenerations{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(tracker.AssignAppearanceGenerations({"b", "c"}), (AppearanceGenerations{{"b", 2}, {"c", 3}}));
  EXPECT_EQ(tracker.AssignAppearanceGenerations({"a"}), (AppearanceGenerations{{"a", 4}}));
}

}  // namespace
}  // namespace zorv::core
