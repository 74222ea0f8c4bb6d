// Whatever a manifest says, what is offered is newer, and lies in the update site's download folders.
#include <cstdint>
#include <cstdlib>

#include "host/update/release_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorv::host;
  const VersionNumbers running = {1, 0, 1};
  const UpdateCheckResult result = ValidateReleaseManifest({reinterpret_cast<const char*>(data), size}, running, "x64");
  if (!result.release) return 0;
  // The comparison is strict: offering 1.0.1 to a running 1.0.1 aborts as well.
  if (!VersionLess(running, ReleaseVersionNumbers(*result.release))) std::abort();
  // The added slash ends the host name, so a longer host that merely begins with the origin does
  // not match.
  if (!result.downloadUrl.starts_with(std::string(UpdateSiteOrigin()) + '/')) std::abort();
  if (const std::optional path = InstallerDownloadPath(*result.release)) {
    if (!path->starts_with("/downloads/") && !path->starts_with("/stage/downloads/")) std::abort();
    // A "/../" would climb out of the folder, and a percent sign could spell the same thing in
    // encoded form.
    if (path->find("/../") != std::string::npos || path->find_first_of("\\%?#\"") != std::string::npos) std::abort();
  }
  return 0;
}
