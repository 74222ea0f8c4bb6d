// The update site's list of releases: reading it, choosing from it, and the addresses that follow from a release.
// The text comes from the network, so no address is used as it stands. docs/releasing.md has the format.
// Usable from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.h"
#include "host/update/version_numbers.h"

namespace zorv::host {

inline constexpr std::string_view kBuildArchitecture = "x64";
inline constexpr std::size_t kMaxManifestBytes = 64 * 1024;

struct ReleaseChannel {
  std::uint64_t major = 0;
  std::string version;
  std::string build;
  std::string artifact;  // a path on the update site, with or without one of its origins
  std::string sha256;
};

struct ReleaseManifest {
  std::uint64_t schemaVersion = 1;
  std::string platform;
  std::string architecture;
  ReleaseChannel release;                // of the top level
  std::vector<ReleaseChannel> channels;  // never empty
};

enum class UpdateCheckStatus { kFailed = 0, kUpToDate = 1, kUpdateAvailable = 2 };

struct UpdateCheckResult {
  UpdateCheckStatus status = UpdateCheckStatus::kFailed;
  std::string version;
  std::optional<ReleaseChannel> release;
  std::string downloadUrl;
  std::string error;  // English
};

// "https://" and a host.
std::string_view UpdateSiteOrigin();

std::optional<ReleaseChannel> ParseReleaseChannel(const core::JsonValue& entry);
std::optional<ReleaseManifest> ParseReleaseManifest(std::string_view text, std::string_view platform,
                                                    std::string_view architecture);
VersionNumbers ReleaseVersionNumbers(const ReleaseChannel& release);
// The highest above the running version; of equals, the first.
std::optional<ReleaseChannel> SelectNewestRelease(const ReleaseManifest& manifest, const VersionNumbers& running);
UpdateCheckResult ValidateReleaseManifest(std::string_view text, const VersionNumbers& running,
                                          std::string_view architecture);

std::string PercentEncode(std::string_view bytes);
// The page for downloading the release by hand.
std::optional<std::string> BuildDownloadUrl(const ReleaseChannel& release, std::string_view platform);
// Only for a release that is a program and has a hash.
std::optional<std::string> InstallerDownloadPath(const ReleaseChannel& release);

// Both are 64 hexadecimal digits, and the same but for case.
bool Sha256TextEquals(std::string_view expected, std::string_view computed);

}  // namespace zorv::host
