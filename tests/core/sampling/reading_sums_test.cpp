/*
 * Checks how several readings are added into one and which status, value and provenance the sum
 * carries. A table drives SumMetricReadings; the other tests cover overflow of unsigned sums and
 * the ranking of two statuses by severity.
 */
#include "core/sampling/reading_sums.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorv::core {
namespace {

using enum ReadingStatus;

MetricReading Of(double value, std::uint64_t sequence = 0) { return MakeReading(value, {.sequence = sequence}); }
MetricReading Without(ReadingStatus status) { return {.status = status}; }

TEST(ReadingSums, TheStatusFollowsTheInputs) {
  // Pending inputs are skipped once another input has a value, so 10 and 5 still give 15. A stale
  // input is added but makes the whole sum stale. Readings with sequence 0 mix with those of pass
  // 7, while passes 7 and 8 may not be added together. A kZero reading that holds 2.5 fails the
  // sum.
  const struct {
    const char* what;
    std::vector<MetricReading> inputs;
    ReadingStatus status;
    std::optional<double> value;
  } cases[] = {
      {"nothing", {}, kNotApplicable},
      {"only pending", {Without(kNotApplicable), Without(kPending)}, kPending},
      {"some pending", {Of(10), Without(kPending), Of(5)}, kValue, 15},
      {"zeros", {Of(0), Of(0)}, kZero, 0},
      {"stale", {Of(10), {20, {}, kStale}}, kStale, 30},
      {"failures", {Of(10), Without(kUnsupported), Without(kAccessDenied), Without(kUnsupported)}, kAccessDenied},
      {"one sample", {Of(1), Of(1, 7), Of(1), Of(1, 7)}, kValue, 4},
      {"two samples", {Of(1, 7), Of(1, 8)}, kFailed},
      {"inconsistent", {{2.5, {}, kZero}}, kFailed},
      {"overflow", {Of(1e308), Of(1e308)}, kFailed},
  };
  for (const auto& [what, inputs, status, value] : cases) {
    const MetricReading sum = SumMetricReadings(inputs, {.flag = ProvenanceFlag::kPrimary});
    EXPECT_EQ(sum.status, status) << what;
    EXPECT_EQ(sum.value, value) << what;
    // kPrimary is asked for each time, and a sum with a stale input must come back as kSecondary
    // instead.
    EXPECT_EQ(sum.provenance.flag == ProvenanceFlag::kSecondary, status == kStale) << what;
  }
}

TEST(ReadingSums, AnUnsignedSumFailsInsteadOfWrapping) {
  const auto plus_one = [](std::uint64_t value) {
    return SumUnsignedReadings({{{value, {}, kValue}, {1, {}, kValue}}}, {});
  };
  // The largest value itself is a valid sum; only going past it fails.
  EXPECT_EQ(plus_one(UINT64_MAX - 1).value, UINT64_MAX);
  EXPECT_EQ(plus_one(UINT64_MAX).status, kFailed);
}

TEST(ReadingSums, SeverityIsNotTheOrderOfTheCodes) {
  EXPECT_EQ(MoreSevereStatus(kStale, kPending), kPending);
  EXPECT_EQ(MoreSevereStatus(kUnsupported, kPending), kUnsupported);
  EXPECT_EQ(MoreSevereStatus(kValue, kZero), kValue);
  EXPECT_EQ(MoreSevereStatus(kAccessDenied, ReadingStatus{9}), ReadingStatus{9});
}

}  // namespace
}  // namespace zorv::core
