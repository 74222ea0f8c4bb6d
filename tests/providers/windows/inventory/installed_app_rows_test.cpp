/*
 * Fills an InstalledAppCensus by hand with uninstall entries, MSI products and packages, and
 * checks the rows that Finish gives. Entries for the same program are merged as they are added, so
 * the order of the calls decides which text wins. Finish is called on an rvalue and ends the
 * census.
 */
#include "providers/windows/inventory/installed_app_rows.h"

#include <gtest/gtest.h>

namespace zorv::providers {
namespace {

using core::InstalledAppSource;
using core::InstallScope;

constexpr wchar_t kProduct[] = L"{0123ABCD-0000-0000-0000-00000000cdef}";

TEST(InstalledAppRowsTest, AKeySeenThroughTwoViewsCountsOncePerScope) {
  InstalledAppCensus census({});
  census.AddUninstallEntry({L"machine64", InstallScope::kMachine, L"Tool", L"Tool"});
  census.AddUninstallEntry({L"user64", InstallScope::kCurrentUser, L"Tool", L"Tool"});
  // Key names are compared without case. This is the user's Tool again, seen through the 32-bit
  // view, so the row and identity from user64 stay. The machine's entry has another scope and
  // counts for itself.
  census.AddUninstallEntry({L"user32", InstallScope::kCurrentUser, L"TOOL", L"tool"});
  const auto result = std::move(census).Finish();
  EXPECT_EQ(result.status, CensusStatus::kComplete);
  ASSERT_EQ(result.apps.size(), 2U);
  EXPECT_EQ(result.apps[1].identityText, "user64:Tool");
  EXPECT_FALSE(core::ReadingHasValue(result.apps[1].estimatedSizeBytes));
}

// Installer entries are joined by product code across scopes. Later sources fill the gaps, here
// the size, publisher and date, but leave the name Suite and the version 1 alone.
TEST(InstalledAppRowsTest, AProductIsCompletedButNeverOverwritten) {
  InstalledAppCensus census({});
  census.AddUninstallEntry({.keyName = kProduct, .displayName = L"Suite", .version = L"1", .windowsInstaller = true});
  census.AddUninstallEntry({.scope = InstallScope::kCurrentUser,
                            .keyName = kProduct,
                            .displayName = L"Other",
                            .windowsInstaller = true,
                            .estimatedKilobytes = UINT32_MAX});
  // G is no hexadecimal digit, so this key is not a product code and stays an ordinary registry
  // row.
  census.AddUninstallEntry({.keyName = L"{G123ABCD-0000-0000-0000-00000000cdef}", .windowsInstaller = true});
  census.CompleteMsiProduct(
      L"{0123abcd-0000-0000-0000-00000000CDEF}", InstallScope::kCurrentUser,
      [](std::wstring_view property) { return property == L"InstallDate" ? L"20240131" : L"msi"; });
  const auto apps = std::move(census).Finish().apps;
  ASSERT_EQ(apps.size(), 2U);
  EXPECT_EQ(apps[0].displayName, "Suite");
  EXPECT_EQ(apps[0].scope, InstallScope::kCurrentUser);
  EXPECT_EQ(apps[0].displayVersion.value, "1");
  EXPECT_EQ(apps[0].publisher.value, "msi");
  EXPECT_EQ(apps[0].installDate.value, "2024-01-31");
  // 4'294'967'295 kilobytes times 1024, which needs 64-bit arithmetic.
  EXPECT_EQ(apps[0].estimatedSizeBytes.value, 4'398'046'510'080U);
  EXPECT_EQ(apps[1].source, InstalledAppSource::kRegistry);
}

// The unresolved ms-resource name gives way to the package's plain name, and the activity is found
// although the family name differs in case.
TEST(InstalledAppRowsTest, APackageFallsBackOnItsIdAndFindsItsLastActivity) {
  InstalledAppCensus census({});
  census.AddPackage({"Notes_1_x64",
                     "Notes_8WEK",
                     "Notes",
                     "ms-resource:Name",
                     "CN=Maker",
                     "",
                     {1, 2, 3, 65535},
                     116'444'736'000'000'005},
                    {{"notes_8wek", 77}});
  const auto app = std::move(census).Finish().apps.at(0);
  EXPECT_EQ(app.displayName, "Notes");
  EXPECT_EQ(app.publisher.value, "CN=Maker");
  EXPECT_EQ(app.displayVersion.value, "1.2.3.65535");
  // File times count 100 ns ticks from 1601. This one lies five ticks after the start of 1970,
  // hence 500 ns.
  EXPECT_EQ(app.installTimeNs.value, 500U);
  EXPECT_EQ(app.installExtraReading.value, 77U);
}

TEST(InstalledAppRowsTest, FillsUpByRowsOrByText) {
  // The first pair reaches the limit of 4096 rows. In the second each row is charged 4028
  // characters of name, 4 of key and 64 more, so 4096 in all, and 512 rows use up the room for
  // text.
  for (const auto [name_length, room] : {std::pair<std::size_t, std::size_t>{1, 4096}, {4096 - 64 - 4, 512}}) {
    InstalledAppCensus census({});
    // Starting at 1000 keeps each key at four digits, which the sum above relies on.
    for (int key = 1000; !census.Full(); ++key) {
      census.AddUninstallEntry({.keyName = std::to_wstring(key), .displayName = std::wstring(name_length, L'x')});
    }
    EXPECT_EQ(std::move(census).Finish().apps.size(), room);
  }
}

TEST(InstalledAppRowsTest, RefusesWhatIsNotADate) {
  // Eight digits are required, with a month up to 12 and a day from 1 to 31; the dashed form is
  // refused as well.
  for (const wchar_t* text : {L"2024-01-31", L"20241301", L"20240100", L"20240132", L"2024013x", L""}) {
    EXPECT_FALSE(ParseInstallDate(text)) << text;
  }
}

}  // namespace
}  // namespace zorv::providers
