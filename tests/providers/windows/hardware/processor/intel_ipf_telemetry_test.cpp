/*
 * Checks how raw domain readings turn into metrics, stale values and a status, without a library
 * or a worker. A test changes the domains, values or state of a fake client and then collects at a
 * second of its own choosing, so ageing and retries need no waiting. Each collection made through
 * At must also survive the frame builder.
 */
#include "providers/windows/hardware/processor/intel_ipf_telemetry.h"

#include <gtest/gtest.h>

#include "tests/providers/windows/hardware/extras_checks.h"

namespace zorv::providers {
namespace {

using namespace tests;
using core::ReadingStatus;

constexpr char kPackage[] = "cpu.package.temperature_c";

struct FakeIpfClient final : IntelIpfClient {
  IpfClientState Start() override { return ++starts, state; }
  std::vector<IpfParticipantRecord> Participants() override { return domains; }
  std::optional<std::uint32_t> Temperature(std::uint64_t, std::uint64_t domain) override { return raw[domain]; }
  void Stop() override {}

  void Add(IpfParticipantRecord record, std::uint32_t decikelvin) {
    // The id is the index into raw, which is how Temperature finds the value, so the two lists
    // must grow together.
    record.domainId = domains.size();
    domains.push_back(std::move(record));
    raw.push_back(decikelvin);
  }

  IpfClientState state = IpfClientState::kReading;
  int starts = 0;
  std::vector<IpfParticipantRecord> domains;
  std::vector<std::optional<std::uint32_t>> raw;
};

struct IntelIpfTelemetry : testing::Test {
  // Every test starts with a package domain at 3232 tenths of a kelvin: (3232 - 2732) / 10 = 50
  // °C.
  IntelIpfTelemetry() { client.Add({.participantType = 1, .domainType = 9}, 3232); }

  core::HardwareTelemetryExtras At(std::int64_t seconds, std::string_view package = core::kCpuPackageDeviceId) {
    auto extras = provider.Collect(kOneSecondRequest, seconds * kSecond, package);
    EXPECT_TRUE(SurvivesFrameBuilder(extras));
    return extras;
  }

  std::unique_ptr<FakeIpfClient> owned = std::make_unique<FakeIpfClient>();
  // Must be declared between its neighbours: it is bound while owned still holds the client, which
  // then moves into the provider.
  FakeIpfClient& client = *owned;
  IntelIpfTelemetryState provider{std::move(owned)};
};

TEST_F(IntelIpfTelemetry, TheProcessorDomainStandsInForAnImplausiblePackage) {
  client.Add({.participantType = 1, .domainType = 0}, 3332);
  std::int64_t now = 0;
  // The processor domain stands at (3332 - 2732) / 10 = 60 °C. The package value is used at -0.1
  // and at 150, but gives way to 60 at exactly 0, at 150.1 and at -20.1.
  for (const auto& [raw, celsius] : {std::pair{2731, -0.1}, {4232, 150}, {2732, 60}, {4233, 60}, {2531, 60}}) {
    client.raw[0] = raw;
    EXPECT_EQ(ValuesOf(At(++now))[kPackage], celsius) << raw;
  }
  EXPECT_TRUE(At(now).metricDescriptors.at(0).sourceName.ends_with("the processor participant (processor domain)"));
}

TEST_F(IntelIpfTelemetry, BoardSensorsAreToldApartAndNeedNoPackage) {
  client.Add({.name = "SEN1", .description = "Skin", .domainType = 3}, 3000);
  client.Add({.name = "SEN2", .description = "Skin", .domainType = 14}, 3000);
  client.Add({.name = "SEN3", .description = "Charger", .domainType = 18}, 3000);
  // Without a description the caption is a general one. The type 5 domain below gives no metric at
  // all, and neither does the package domain when no package is named.
  client.Add({.domainType = 3}, 3000);
  client.Add({.name = "FAN", .domainType = 5}, 3000);
  std::vector<std::string> captions;
  for (const auto& metric : At(1, "").metricDescriptors) captions.push_back(metric.caption);
  // The name is added only where two sensors share a description.
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Skin (SEN1)", "Skin (SEN2)", "Charger", "Intel Dynamic Tuning sensor"}));
}

TEST_F(IntelIpfTelemetry, SilenceMakesValuesStaleUntilARetryTenSecondsAfterTheLastStart) {
  At(1);
  client.raw[0].reset();
  provider.Reset();
  EXPECT_TRUE(AllSamplesHave(At(1), ReadingStatus::kStale));
  EXPECT_EQ(provider.IntegratedGpuTemperature().status, ReadingStatus::kFailed);
  At(2);
  client.raw[0] = 3332;
  // The client has a value again, but it is not used before second 12, ten seconds after the
  // collection at second 2.
  EXPECT_TRUE(AllSamplesHave(At(11), ReadingStatus::kStale));
  EXPECT_EQ(ValuesOf(At(12))[kPackage], 60);
}

TEST_F(IntelIpfTelemetry, AFaultDropsEverythingForGood) {
  At(1);
  client.domains.clear();
  client.state = IpfClientState::kFaulted;
  EXPECT_TRUE(At(2).samples.empty());
  EXPECT_EQ(provider.Status().availability, core::Availability::kUnavailable);
  At(60);
  // Seconds 1 and 2 each called Start. Second 60 is long past the retry interval and still does
  // not call it.
  EXPECT_EQ(client.starts, 2);
}

}  // namespace
}  // namespace zorv::providers
