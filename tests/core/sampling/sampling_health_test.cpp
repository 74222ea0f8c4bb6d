/*
 * Checks the sentence that sums up dropped, late and repaired samples, and how rarely repeated
 * drops are written to stderr.
 */
#include "core/sampling/sampling_health.h"

#include <gtest/gtest.h>

namespace zorv::core {
namespace {

TEST(SamplingHealth, IsDescribedInOneSentence) {
  EXPECT_EQ(DescribeSamplingHealth({}, {}), "No samples dropped or repaired.");
  EXPECT_EQ(DescribeSamplingHealth({.cadenceOverruns = 1}, {}),
            "No samples dropped; 1 cadence overrun; no samples repaired.");
  // The total of 3 is the 2 collect failures plus the 1 incoherent snapshot. The drops in a row
  // are left out when there are none, as in the next case.
  EXPECT_EQ(DescribeSamplingHealth({2, 1, 1, 1}, {}),
            "3 samples dropped (2 collect failures, 1 incoherent snapshot), 1 in a row before this sample; "
            "1 cadence overrun; no samples repaired.");
  // The second argument holds the repairs of the current sample alone, 1 + 1 = 2, while the
  // figures in brackets come from the running repairTotals.
  EXPECT_EQ(DescribeSamplingHealth({.incoherentSnapshots = 1,
                                    .samplesRepaired = 2,
                                    .repairTotals = {.percentagesClamped = 1, .exitedEntriesDropped = 4}},
                                   {.percentagesClamped = 1, .exitedEntriesDropped = 1}),
            "1 sample dropped (1 incoherent snapshot); 2 samples repaired (1 percentage clamped, "
            "4 exited entries dropped); this sample needed 2 repairs.");
}

TEST(SamplingHealth, ReportsTheFirstAndEveryHundredth) {
  SamplingHealth health;
  testing::internal::CaptureStderr();
  // 199 drops stop one short of the second hundred, so only the 1st and the 100th are written.
  for (int i = 0; i < 199; ++i) RecordSnapshotDrop(health, DropReason::kCollectFailure, "why");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zorv: snapshot dropped (why); 1 so far\nzorv: snapshot dropped (why); 100 so far\n");
}

}  // namespace
}  // namespace zorv::core
