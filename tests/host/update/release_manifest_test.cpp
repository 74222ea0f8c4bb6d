#include "host/update/release_manifest.h"

#include <gtest/gtest.h>

namespace zorv::host {
namespace {

const std::string kOrigin(UpdateSiteOrigin());
const std::string kHash(64, 'A');

// The version on offer, "current", or "refused".
std::string Verdict(const std::string& members) {
  const UpdateCheckResult result = ValidateReleaseManifest("{" + members + "}", {1, 0, 1}, "x64");
  if (result.status == UpdateCheckStatus::kFailed) return "refused";
  return result.status == UpdateCheckStatus::kUpToDate ? "current" : result.version;
}

TEST(Versions, AreDottedDigitsComparedAsNumbers) {
  EXPECT_EQ(ParseVersion("1.00.007"), (VersionNumbers{1, 0, 7}));
  for (const char* const bad : {"", "1.", ".1", "1..2", "1.2a", "+1", "1.-2", " 1", "18446744073709551616"}) {
    EXPECT_FALSE(ParseVersion(bad)) << bad;
  }
  EXPECT_TRUE(VersionLess({1, 9}, {1, 10}));
  EXPECT_TRUE(VersionLess({1}, {1, 0, 1}));
  EXPECT_TRUE(VersionEquals({1, 2}, {1, 2, 0}));
}

TEST(ReleaseManifest, OffersTheNewestValidReleaseOfAValidDocument) {
  const std::string artifact = R"("artifact":"/downloads/a.exe")";
  const std::string single = R"("platform":"WINDOWS","version":1.2,)" + artifact;
  const auto channel = [&](const std::string& version) { return R"({"version":")" + version + "\"," + artifact + "}"; };
  const auto with_channels = [&](const std::string& list) { return single + R"(,"channels":[)" + list + "]"; };
  std::string most = channel("2");
  for (int i = 1; i < 64; ++i) most += ",{}";

  const std::pair<std::string, const char*> cases[] = {
      {single, "1.2"},
      {single + R"(,"schemaVersion":2,"architecture":"X64")", "1.2"},
      {single + R"(,"schemaVersion":3)", "refused"},
      {single + R"(,"schemaVersion":"1")", "refused"},
      {single + R"(,"architecture":"arm64")", "refused"},
      {single + R"(,"major":"1")", "refused"},
      {single + R"(,"channels":null)", "refused"},
      {R"("version":"2",)" + artifact, "refused"},
      {R"("platform":"Windows","version":"2","artifact":"https://elsewhere.invalid/downloads/a.exe")", "refused"},
      {with_channels(""), "1.2"},
      {with_channels(channel("1.0.1.0")), "current"},
      {with_channels(channel("1.0.2") + "," + channel("9.x") + "," + channel("1.0.3") + "," + channel("1.0.3.0")),
       "1.0.3"},
      {with_channels(channel("2") + ",1"), "refused"},
      {with_channels(most), "2"},
      {with_channels(most + ",{}"), "refused"},
      {single + std::string(kMaxManifestBytes - single.size() - 2, ' '), "1.2"},
      {single + std::string(kMaxManifestBytes - single.size() - 1, ' '), "refused"},
  };
  for (const auto& [members, verdict] : cases) EXPECT_EQ(Verdict(members), verdict) << members.substr(0, 200);
}

TEST(ReleaseManifest, AddressesStayInTheSitesDownloadFolders) {
  const auto release = [](const std::string& artifact, const std::string& hash = kHash) {
    return ReleaseChannel{.version = "1.2", .artifact = artifact, .sha256 = hash};
  };
  const std::string page = kOrigin + "/release-download.html?platform=Windows&version=1.2&artifact=%2Fdownloads%2F";
  EXPECT_EQ(BuildDownloadUrl(release(kOrigin + "/downloads/a b+.exe"), "Windows"),
            page + "a%20b%2B.exe&sha256=" + kHash);
  EXPECT_EQ(BuildDownloadUrl(release("/downloads/a.msi", "&x"), "Windows"), page + "a.msi");
  EXPECT_EQ(InstallerDownloadPath(release(kOrigin + "/stage/downloads/a.exe")), "/stage/downloads/a.exe");
  EXPECT_FALSE(InstallerDownloadPath(release("/downloads/a.EXE")));
  EXPECT_FALSE(InstallerDownloadPath(release("/downloads/a.exe", kHash.substr(1))));

  const std::string refused[] = {"/Downloads/a.exe",
                                 "/downloads/../a.exe",
                                 "/downloads//a.exe",
                                 "/downloads/a/",
                                 "/downloads/a/.",
                                 "/downloads/%2e.exe",
                                 "/downloads/a\\b.exe",
                                 kOrigin + ".evil/downloads/a.exe",
                                 "/downloads/" + std::string(2040, 'a') + ".exe"};
  for (const std::string& artifact : refused) {
    EXPECT_FALSE(BuildDownloadUrl(release(artifact), "Windows")) << artifact;
    EXPECT_FALSE(InstallerDownloadPath(release(artifact))) << artifact;
  }
}

}  // namespace
}  // namespace zorv::host
