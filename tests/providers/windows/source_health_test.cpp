/*
 * Checks how a source's health is carried from one pass to the next, and which of two
 * package-sensor capabilities is reported. The health test feeds one growing snapshot through
 * ReportSystemHealth and reads back the row added last.
 */
#include "providers/windows/source_health.h"

#include <gtest/gtest.h>

#include "providers/windows/capability_catalogue.h"

namespace zorv::providers {
namespace {

using core::ProviderState;

TEST(SourceHealth, RemembersTheLastGoodPassThroughFailures) {
  SourceHealth health("windows.system");
  core::SystemSnapshot snapshot;
  const auto report = [&](bool cpu_usable) {
    // The sequence doubles as the generation that a good pass is remembered by, so it must rise
    // before each report.
    ++snapshot.sequence;
    ReportSystemHealth(health, snapshot, cpu_usable);
    return snapshot.providerStatus.back();
  };
  EXPECT_EQ(report(false).state, ProviderState::kUnavailable);
  // A usable CPU without memory readings is merely degraded; once both memory values are set, the
  // third pass reports no error.
  EXPECT_EQ(report(true).state, ProviderState::kDegraded);
  snapshot.physicalTotalBytes = snapshot.physicalAvailableBytes = core::MakeMetricReadingFromUnsigned(1, {});
  EXPECT_EQ(report(true).nativeError, 0);

  report(false);
  const core::ProviderStatusRow row = report(false);
  EXPECT_EQ(row.nativeError, 31);
  EXPECT_EQ(row.consecutiveFailures, 2u);
  // Passes four and five failed, so the failure count is 2, started afresh after the good third
  // pass, whose number is kept.
  EXPECT_EQ(row.lastGoodGeneration, 3u);
}

TEST(CapabilityCatalogue, PackageSensorsAreIntelsOnlyWhereAmdsDoNotApply) {
  using enum core::Availability;
  EXPECT_EQ(CpuPackageTelemetryCapability({kUnavailable, "amd"}, {kAvailable, "intel"}).mechanism, "amd");
  EXPECT_EQ(CpuPackageTelemetryCapability({kNotApplicable, "amd"}, {kLimited, "intel"}).mechanism, "intel");
  // With neither applicable, the first argument's answer is kept.
  EXPECT_EQ(CpuPackageTelemetryCapability({kNotApplicable, "amd"}, {kNotApplicable, "intel"}).mechanism, "amd");
}

}  // namespace
}  // namespace zorv::providers
