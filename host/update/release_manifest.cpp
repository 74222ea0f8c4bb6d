/*
 * Turns the update server's JSON into a decision: an error, up to date, or a newer release with
 * its download page. The text is checked for size, parsed into a manifest for this platform and
 * architecture, and reduced to its highest version, which must exceed the running one. Parsing
 * asks little of a release beyond a readable version; its artifact path and digest are judged
 * later, when a URL or an installer path is built. Both of those go through the same path
 * validation.
 */
#include "host/update/release_manifest.h"

#include <algorithm>
#include <utility>

#include "core/json/reader.h"
#include "core/model/lowercase.h"
#include "core/model/printf.h"

namespace zorv::host {
namespace {

// Artifacts may name either origin, but the addresses built here use the first.
constexpr std::string_view kOrigins[] = {ZORV_UPDATE_ORIGIN, ZORV_UPDATE_ALIAS_ORIGIN};
constexpr std::string_view kScheme = "https://";
constexpr std::string_view kPlatform = "Windows";
constexpr std::uint64_t kNewestSchema = 2;
constexpr std::size_t kMaxChannels = 64;
constexpr std::size_t kMaxPathBytes = 2048;
constexpr std::size_t kSha256Digits = 64;

constexpr bool IsOrigin(std::string_view text) {
  return text.starts_with(kScheme) && text.size() > kScheme.size() &&
         text.find_first_of("/:", kScheme.size()) == std::string_view::npos;
}
static_assert(std::ranges::all_of(kOrigins, IsOrigin), "An origin is https:// and a host, without a port or a path");

bool IsLetterOrDigitOr(char c, std::string_view others) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         others.find(c) != std::string_view::npos;
}

bool IsSha256Text(std::string_view text) {
  return text.size() == kSha256Digits && text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

bool SameButForCase(std::string_view a, std::string_view b) {
  return core::LowercaseString(std::string(a)) == core::LowercaseString(std::string(b));
}

std::string TextOf(const core::JsonValue& value) { return std::string(value.AsString().value_or("")); }

// Lets a version or build be written without quotes. A value that is neither a number nor a string
// gives empty text.
std::string TextOrNumberOf(const core::JsonValue& value) {
  const std::optional token = value.AsNumber();
  return token ? std::string(*token) : TextOf(value);
}

// Nothing when the member is there and is no plain unsigned number.
std::optional<std::uint64_t> NumberOr(const core::JsonValue& object, std::string_view key, std::uint64_t absent) {
  const core::JsonValue* const member = object.FindMember(key);
  return member ? member->AsUint64() : absent;
}

// Nothing when the list itself is malformed. An entry that is no release is passed over.
std::optional<std::vector<ReleaseChannel>> ParseChannels(const core::JsonValue& root) {
  std::vector<ReleaseChannel> channels;
  const core::JsonValue* const list = root.FindMember("channels");
  // A missing list is no error: the manifest may describe its release at the top level instead.
  if (!list) return channels;
  if (!list->AsArray() || list->Elements().size() > kMaxChannels) return std::nullopt;
  for (const core::JsonValue& entry : list->Elements()) {
    // An entry that is not even an object spoils the whole list, while an object without a usable
    // version is merely left out.
    if (!entry.AsObject()) return std::nullopt;
    if (std::optional channel = ParseReleaseChannel(entry)) channels.push_back(std::move(*channel));
  }
  return channels;
}

std::string_view WithoutOrigin(std::string_view artifact) {
  for (const std::string_view origin : kOrigins) {
    // The slash must follow at once, or a longer host name that begins with the same letters would
    // pass for this origin. An artifact from elsewhere is returned whole, and fails the path check
    // because it does not start with a slash.
    if (artifact.starts_with(origin) && artifact.substr(origin.size()).starts_with('/')) {
      return artifact.substr(origin.size());
    }
  }
  return artifact;
}

bool IsDownloadPath(std::string_view path) {
  if (path.size() > kMaxPathBytes) return false;
  if (!path.starts_with("/downloads/") && !path.starts_with("/stage/downloads/")) return false;
  // With the slash added, "/downloads/a/.." contains "/../" and is refused. A path that ends in a
  // slash now ends in two, and is refused as well.
  const std::string closed = std::string(path) + '/';  // so that the last segment looks like the others
  for (const std::string_view segment : {"//", "/./", "/../"}) {
    if (closed.find(segment) != std::string::npos) return false;
  }
  // The percent sign, the backslash, the question mark and the number sign are not in the list, so
  // a path cannot hide a segment in an encoding or carry a query.
  return std::ranges::all_of(path, [](char c) { return IsLetterOrDigitOr(c, " +-./_"); });
}

std::optional<std::string> ValidatedPath(const ReleaseChannel& release) {
  const std::string_view path = WithoutOrigin(release.artifact);
  if (!ParseVersion(release.version) || !IsDownloadPath(path)) return std::nullopt;
  return std::string(path);
}

}  // namespace

std::string_view UpdateSiteOrigin() { return kOrigins[0]; }

std::optional<ReleaseChannel> ParseReleaseChannel(const core::JsonValue& entry) {
  std::string version = TextOrNumberOf(entry["version"]);
  const std::optional numbers = ParseVersion(version);
  if (!numbers) return std::nullopt;
  // Without a "major" member the first number of the version serves, so "14.2" gives 14. A member
  // that is present but malformed rejects the release.
  const std::optional major = NumberOr(entry, "major", numbers->front());
  if (!major) return std::nullopt;
  return ReleaseChannel{.major = *major,
                        .version = std::move(version),
                        .build = TextOrNumberOf(entry["build"]),
                        .artifact = TextOf(entry["artifact"]),
                        .sha256 = TextOf(entry["sha256"])};
}

std::optional<ReleaseManifest> ParseReleaseManifest(std::string_view text, std::string_view platform,
                                                    std::string_view architecture) {
  const core::JsonParseResult document = core::ParseJson(text);
  if (!document.value || !document.value->AsObject()) return std::nullopt;
  const core::JsonValue& root = *document.value;

  // An absent version counts as 1. A malformed one becomes 0, which is refused below together with
  // versions newer than this code knows.
  ReleaseManifest manifest{.schemaVersion = NumberOr(root, "schemaVersion", 1).value_or(0),
                           .platform = TextOf(root["platform"]),
                           .architecture = TextOf(root["architecture"])};
  if (manifest.schemaVersion == 0 || manifest.schemaVersion > kNewestSchema) return std::nullopt;
  if (!SameButForCase(manifest.platform, platform)) return std::nullopt;
  // The architecture is compared only when both sides name one, so a manifest without it suits
  // each architecture.
  if (!manifest.architecture.empty() && !architecture.empty() && !SameButForCase(manifest.architecture, architecture)) {
    return std::nullopt;
  }

  const std::optional top_level = ParseReleaseChannel(root);
  std::optional channels = ParseChannels(root);
  // After this test there is at least one release, either in the list or at the top level.
  if (!channels || (channels->empty() && !top_level)) return std::nullopt;
  if (top_level) manifest.release = *top_level;
  // The top-level release is used as a channel only when the list gave none. Otherwise the
  // selection looks at the list alone, even if the top level names a higher version.
  manifest.channels = channels->empty() ? std::vector{manifest.release} : std::move(*channels);
  return manifest;
}

VersionNumbers ReleaseVersionNumbers(const ReleaseChannel& release) {
  return ParseVersion(release.version).value_or(VersionNumbers{});
}

std::optional<ReleaseChannel> SelectNewestRelease(const ReleaseManifest& manifest, const VersionNumbers& running) {
  // Among equal versions the first in the list wins.
  const auto newest = std::ranges::max_element(manifest.channels, VersionLess, ReleaseVersionNumbers);
  // The release must be strictly newer, so the version already running is not offered again.
  if (newest == manifest.channels.end() || !VersionLess(running, ReleaseVersionNumbers(*newest))) return std::nullopt;
  return *newest;
}

UpdateCheckResult ValidateReleaseManifest(std::string_view text, const VersionNumbers& running,
                                          std::string_view architecture) {
  if (text.empty()) return {.error = "The update server returned an empty manifest."};
  // Checked before parsing, so that an oversized answer costs no parsing work.
  if (text.size() > kMaxManifestBytes) return {.error = "Update manifest exceeds the 64 KiB limit."};
  const std::optional manifest = ParseReleaseManifest(text, kPlatform, architecture);
  if (!manifest) return {.error = "The server response is not a valid Windows release manifest for this architecture."};
  const std::optional release = SelectNewestRelease(*manifest, running);
  if (!release) return {.status = UpdateCheckStatus::kUpToDate};
  // Only the chosen release is validated. A bad path in an older channel does no harm, but one in
  // the newest is an error, and no older release is tried instead.
  const std::optional url = BuildDownloadUrl(*release, kPlatform);
  if (!url) return {.error = "The release manifest contains an invalid Windows download URL."};
  return {.status = UpdateCheckStatus::kUpdateAvailable,
          .version = release->version,
          .release = release,
          .downloadUrl = *url};
}

std::string PercentEncode(std::string_view bytes) {
  std::string encoded;
  for (const char c : bytes) {
    // The cast keeps a byte above 127 from being widened as a negative number: 0xE9 becomes %E9. A
    // slash becomes %2F and a blank %20.
    encoded += IsLetterOrDigitOr(c, "-._") ? std::string(1, c) : core::Printf("%%%02X", static_cast<unsigned char>(c));
  }
  return encoded;
}

std::optional<std::string> BuildDownloadUrl(const ReleaseChannel& release, std::string_view platform) {
  const std::optional path = ValidatedPath(release);
  // The platform enters the address without encoding, which works because only these two exact
  // spellings get past this line.
  if (!path || (platform != kPlatform && platform != "Linux")) return std::nullopt;
  std::string url = std::string(UpdateSiteOrigin()) + "/release-download.html?platform=" + std::string(platform) +
                    "&version=" + PercentEncode(release.version) + "&artifact=" + PercentEncode(*path);
  // A missing or malformed digest does not prevent the address; it is left out.
  if (IsSha256Text(release.sha256)) url += "&sha256=" + release.sha256;
  return url;
}

std::optional<std::string> InstallerDownloadPath(const ReleaseChannel& release) {
  std::optional path = ValidatedPath(release);
  // Stricter than the page address above: installing in place needs an .exe and a well-formed
  // digest to check it against.
  if (!path || !path->ends_with(".exe") || !IsSha256Text(release.sha256)) return std::nullopt;
  return path;
}

bool Sha256TextEquals(std::string_view expected, std::string_view computed) {
  // The expected text must be a full digest, so two empty strings do not match. Letter case is
  // ignored because a manifest may use capitals, while the computed digest is in lower case.
  return IsSha256Text(expected) && SameButForCase(expected, computed);
}

}  // namespace zorv::host
