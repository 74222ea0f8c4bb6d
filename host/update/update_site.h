// What is fetched from the update site: the manifest and the installer. No redirect is followed, so nothing ever comes
// from another host. The calls block; they are for a worker, and a stop request ends them at once.
#pragma once

#include <windows.h>

#include <stop_token>
#include <string>
#include <string_view>

#include "host/update/release_manifest.h"
#include "platform/http/https_client.h"

namespace zorv::host {

platform::HttpsEndpoint UpdateSiteEndpoint();

// `status` is 0 when no response came.
std::string DescribeUpdateError(DWORD error, int status, std::string_view operation, std::string_view path);

UpdateCheckResult CheckForUpdate(const platform::HttpsEndpoint& site, const VersionNumbers& running,
                                 const std::stop_token& stop);

enum class InstallerDownload { kFailed, kWrongHash, kComplete };

InstallerDownload DownloadInstaller(const platform::HttpsEndpoint& site, std::string_view path, std::string_view sha256,
                                    HANDLE file, const std::stop_token& stop);

}  // namespace zorv::host
