// Services and drivers, which come out of the same pages.
#include <gtest/gtest.h>

#include "core/model/clock.h"
#include "providers/windows/inventory/bounded_text.h"
#include "providers/windows/inventory/driver_rows.h"
#include "providers/windows/inventory/service_rows.h"
#include "tests/support/fake_service_pages.h"

namespace zorv::providers {
namespace {

using tests::FakeServicePages;
using tests::NumberedServices;

constexpr std::uint32_t kScmStopped = 1, kScmRunning = 4;

ServicePageSource Always(ServicePage page) {
  return [page](std::span<std::byte>, std::uint32_t) { return page; };
}

class ServiceListingTest : public testing::Test {
 protected:
  auto List(ServicePageSource pages, std::int64_t second = 0) {
    queries_ = 0;
    const auto query = [this](const std::string&) {
      ++queries_;
      return details_;
    };
    return ListServices({std::move(pages), query}, cache_, processes_, second * core::kNsPerSecond, stop_.get_token(),
                        {});
  }

  ServiceDescriptionCache cache_;
  ProcessIdMap processes_ = {{0, {}}, {40, {}}};
  std::optional<ServiceDetails> details_ = ServiceDetails{"Prints", "Group", "spool.exe"};
  std::stop_source stop_;
  int queries_ = 0;
};

TEST_F(ServiceListingTest, SortsAcrossPagesAndLinksNoServiceToTheIdleProcess) {
  const auto result = List(
      FakeServicePages({{u"b", u"", kScmStopped, 0}, {u"a", u"Alpha", kScmRunning, 40}, {u"Z", u"Zed", 99, 44}}, 2));
  ASSERT_EQ(result.rows.size(), 3U);
  EXPECT_EQ(result.rows[0].state, core::ServiceState::kUnknown);
  EXPECT_FALSE(result.rows[0].hostProcess);
  EXPECT_EQ(result.rows[1].state, core::ServiceState::kRunning);
  EXPECT_EQ(result.rows[1].registration, "spool.exe");
  EXPECT_TRUE(result.rows[1].hostProcess);
  EXPECT_EQ(result.rows[2].displayName, "b");
  EXPECT_FALSE(result.rows[2].hostProcess);
}

TEST_F(ServiceListingTest, SortsNamesThatShareTheirFirstBytesByteForByte) {
  std::string names;
  for (const auto& row : List(FakeServicePages({{u"Update-b"},
                                                {u"Updatez"},
                                                {u"Update-a"},
                                                {u"Update"},
                                                {u"Updat"},
                                                {u"Update\u00e9"},
                                                {u"Update-"},
                                                {u"UpdateZ"}}))
                             .rows) {
    names += row.name + " ";
  }
  EXPECT_EQ(names, "Updat Update Update- Update-a Update-b UpdateZ Updatez Update\xC3\xA9 ");
}

TEST_F(ServiceListingTest, AFaultyEnumerationGivesItsErrorAndNoRows) {
  const struct {
    ServicePageSource pages;
    int error;
    const char* message;
  } cases[] = {
      {Always({.error = 5}), 5, "EnumServicesStatusExW failed"},
      {Always({.count = 4682}), 13, "SCM returned an invalid service count"},
      {Always({.count = 1}), 13, "SCM returned an invalid service string"},
      {Always({.resumeHandle = 1}), 13, "SCM returned a resume handle after completing enumeration"},
      {Always({.error = 234, .resumeHandle = 1}), 13, "SCM service enumeration made no bounded progress"},
      {FakeServicePages({{u"a", u"\xD800"}}), 13, "SCM returned an invalid service string"},
      {FakeServicePages({{u"a"}, {u"b"}, {u"a"}}), 13, "SCM returned a duplicate service identity"},
      {FakeServicePages({{u"Service1"}, {u"Service10"}, {u"Service1"}}), 13,
       "SCM returned a duplicate service identity"},
      {FakeServicePages(NumberedServices(65), 1), 234, "SCM service enumeration exceeds the bounded page limit"},
      {FakeServicePages(NumberedServices(16'385)), 234, "SCM service enumeration exceeds the entry limit"},
  };
  for (const auto& [pages, error, message] : cases) {
    const auto result = List(pages);
    EXPECT_EQ(result.message, message);
    EXPECT_EQ(result.nativeError, error) << message;
    EXPECT_TRUE(!result.refreshed && result.rows.empty()) << message;
  }
  EXPECT_EQ(List(FakeServicePages(NumberedServices(16'384), 256)).rows.size(), 16'384U);
  stop_.request_stop();
  EXPECT_TRUE(List(FakeServicePages({{u"a"}})).cancelled);
}

TEST_F(ServiceListingTest, RefreshesDescriptionsRarelyAndAFewAtATime) {
  const auto pages = FakeServicePages(NumberedServices(100));
  for (const auto [second, queries] : {std::pair{0, 100}, {299, 0}, {300, 64}, {301, 36}, {302, 0}}) {
    List(pages, second);
    EXPECT_EQ(queries_, queries) << second;
  }
  List(FakeServicePages({}), 303);  // forgets them all
  List(pages, 304);
  EXPECT_EQ(queries_, 100);
  List(FakeServicePages(NumberedServices(60)), 305);
  List(pages, 306);
  EXPECT_EQ(queries_, 40);
}

TEST_F(ServiceListingTest, RemembersEachServiceWhateverOrderItIsListedIn) {
  const std::vector<tests::FakeService> services = NumberedServices(100);
  std::vector<tests::FakeService> changed(services.rbegin(), services.rend());
  changed.erase(changed.begin() + 40, changed.begin() + 50);  // s59 to s50
  changed.insert(changed.begin() + 20, {{u"new1"}, {u"new2"}});
  List(FakeServicePages(services));
  details_ = ServiceDetails{"Shares", "Group", "host.exe"};

  const auto rows = List(FakeServicePages(changed), 1).rows;
  EXPECT_EQ(queries_, 2);
  ASSERT_EQ(rows.size(), 92U);
  EXPECT_EQ(rows.front().name, "new1");
  EXPECT_EQ(rows.front().description, "Shares");
  EXPECT_EQ(rows.back().description, "Prints");
  EXPECT_EQ(cache_.Size(), 92U);

  EXPECT_FALSE(List(FakeServicePages({{u"s1"}, {u"s1"}}), 2).refreshed);  // forgets nothing
  for (const int second : {3, 4}) {
    for (const auto& row : List(FakeServicePages(services), second).rows) {
      EXPECT_EQ(row.description, row.name.starts_with("s5") && row.name.size() == 3 ? "Shares" : "Prints") << row.name;
    }
    EXPECT_EQ(queries_, second == 3 ? 10 : 0) << second;
  }
  EXPECT_EQ(cache_.Size(), 100U);
}

TEST_F(ServiceListingTest, AFailedQueryKeepsTheOldTextsAndIsRetriedSooner) {
  const auto pages = FakeServicePages({{u"a"}});
  List(pages);
  details_.reset();
  for (const auto [second, queries] : {std::pair{300, 1}, {329, 0}, {330, 1}}) {
    EXPECT_EQ(List(pages, second).rows.at(0).description, "Prints");
    EXPECT_EQ(queries_, queries) << second;
  }
}

TEST(BoundedTextTest, RefusesWhatIsNotWhollyInsideTheBuffer) {
  constexpr char16_t kUnits[] = {u'a', 0, u'b'};
  const auto read = [&](int offset) {
    return BoundedWideToUtf8(reinterpret_cast<std::uintptr_t>(kUnits) + offset, std::as_bytes(std::span(kUnits)));
  };
  EXPECT_EQ(read(0), "a");
  EXPECT_EQ(read(2), "");
  for (const int offset : {-2, 1, 4, 6}) EXPECT_FALSE(read(offset)) << offset;
}

TEST(DriverListingTest, SortsWithoutCaseAndKeepsADriverWhoseConfigurationIsClosed) {
  DriverSource source = {.windowsFolder = LR"(C:\Windows)",
                         .listPage = FakeServicePages({{u"Beep", u"", kScmRunning, 0, kFileSystemDriverType},
                                                       {u"beep"},
                                                       {u"acpi", u"ACPI", 99},
                                                       {u"service", u"", kScmRunning, 0, 0x10}}),
                         .queryConfig =
                             [](const std::string& name) {
                               return name == "acpi" ? std::nullopt : std::optional(DriverConfig{0, L"b.sys"});
                             },
                         .readVersion = [](const std::wstring&) { return DriverVersionInfo{"1.2", "Maker"}; }};
  const DriverInventoryResult result = ListDrivers(source, {});
  EXPECT_EQ(result.status, DriverInventoryStatus::kPartial);
  ASSERT_EQ(result.drivers.size(), 2U);
  EXPECT_EQ(result.drivers[0].imagePath, R"(C:\Windows\System32\drivers\acpi.sys)");
  EXPECT_EQ(result.drivers[0].state, DriverState::kUnknown);
  EXPECT_EQ(result.drivers[0].startType, DriverStartType::kUnknown);
  EXPECT_EQ(result.drivers[1].displayName, "Beep");
  EXPECT_EQ(result.drivers[1].startType, DriverStartType::kBoot);
  EXPECT_EQ(result.drivers[1].kind, DriverKind::kFileSystem);

  source.listPage = FakeServicePages(NumberedServices(8193));
  const DriverInventoryResult too_many = ListDrivers(source, {});
  EXPECT_EQ(too_many.message, "Driver enumeration exceeded its bounded entry limit");
  EXPECT_TRUE(too_many.drivers.empty());
}

TEST(DriverListingTest, ResolvesEachNotationOfAPath) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {LR"(\SYSTEMROOT\System32\a.sys)", LR"(C:\Windows\System32\a.sys)"},
      {LR"(%SystemRoot%\a.sys)", LR"(C:\Windows\a.sys)"},
      {LR"(system32\a.sys)", LR"(C:\Windows\system32\a.sys)"},
      {LR"(\??\D:\a.sys)", LR"(D:\a.sys)"},
      {LR"(  "D:\a b.sys" )", LR"(D:\a b.sys)"},
      {LR"(\Device\a.sys)", LR"(\Device\a.sys)"},
      {L" ", LR"(C:\Windows\System32\drivers\name.sys)"}};
  for (const auto& [configured, path] : cases)
    EXPECT_EQ(ResolveDriverImagePath(configured, LR"(C:\Windows\)", L"name"), path);
}

TEST(DriverListingTest, DropsOnlyATrailingBuildNote) {
  EXPECT_EQ(WithoutBuildNote("10.0.1  (Build (a))"), "10.0.1");
  EXPECT_EQ(WithoutBuildNote(" (note)"), " (note)");
  EXPECT_EQ(WithoutBuildNote("1 (a) b "), "1 (a) b");
}

}  // namespace
}  // namespace zorv::providers
