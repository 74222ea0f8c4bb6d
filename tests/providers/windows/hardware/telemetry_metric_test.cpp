/*
 * Covers the helpers that turn raw names and numbers into telemetry: slugs for stable ids, the
 * filter on plain metric values, and the copy that marks earlier samples as stale. They are called
 * directly, without a provider, a clock or any hardware.
 */
#include "providers/windows/hardware/telemetry_metric.h"

#include <gtest/gtest.h>

#include <cmath>

#include "providers/windows/hardware/stable_id_slug.h"

namespace zorv::providers {
namespace {

using core::ReadingStatus;

TEST(StableIdSlug, KeepsTheWordsAndHashesEveryByte) {
  EXPECT_EQ(MakeStableIdSlug(""), "unknown-cbf29ce484222325");
  EXPECT_EQ(MakeStableIdSlug("foobar"), "foobar-85944171f73967e8");
  // Runs of other characters, including the two bytes of the accented letter, shrink to one dash,
  // and none is left in front.
  EXPECT_TRUE(MakeStableIdSlug("\\_TZ.\xC3\xA9 Zone0!").starts_with("tz-zone0-"));
  // Both names reduce to the same words, a-b, so the hash over the original bytes has to tell them
  // apart.
  EXPECT_NE(MakeStableIdSlug("a.b"), MakeStableIdSlug("A-b"));
}

TEST(TelemetryMetric, APlainNumberMustBeFiniteAndNotNegative) {
  core::HardwareTelemetryExtras extras;
  // The first three values are refused and add no descriptor either. Zero passes and gets a status
  // of its own.
  for (const double value : {-0.5, std::nan(""), HUGE_VAL, 0.0}) {
    MakeTelemetryMetric(extras, "system", {"a.b_w", "Power"}, value, {.source = "test.source"}, {});
  }
  ASSERT_EQ(extras.samples.size(), 1U);
  ASSERT_EQ(extras.metricDescriptors.size(), 1U);
  EXPECT_EQ(extras.samples[0].reading.status, ReadingStatus::kZero);
  EXPECT_EQ(extras.metricDescriptors[0].sourceId.View(), "test.source");
}

TEST(TelemetryMetric, OnlyUsableSamplesTurnStale) {
  core::HardwareTelemetryExtras extras;
  extras.samples = {{.reading = {.value = 0.0, .status = ReadingStatus::kZero}},
                    {.reading = {.status = ReadingStatus::kFailed}},
                    {.reading = {.value = HUGE_VAL, .status = ReadingStatus::kValue}}};
  const auto samples = CopyTelemetryAsStale(extras).samples;
  EXPECT_EQ(samples[0].reading.status, ReadingStatus::kStale);
  EXPECT_EQ(samples[1].reading.status, ReadingStatus::kFailed);
  EXPECT_EQ(samples[2].reading.status, ReadingStatus::kValue);
}

}  // namespace
}  // namespace zorv::providers
