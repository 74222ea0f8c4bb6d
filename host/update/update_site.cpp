#include "host/update/update_site.h"

#include <chrono>
#include <optional>

#include "host/update/installer_hash.h"
#include "platform/utf.h"

namespace zorv::host {
namespace {

using namespace std::chrono_literals;
using platform::HttpFailure;

constexpr platform::HttpTimeouts kManifestTimeouts = {.resolve = 3s, .connect = 5s, .send = 5s, .receive = 8s};
constexpr platform::HttpTimeouts kInstallerTimeouts = {.resolve = 5s, .connect = 10s, .send = 10s, .receive = 15s};
constexpr std::chrono::seconds kLongestDownload{600};
constexpr std::size_t kManifestPiece = 16 * 1024;

const char* ErrorHeadline(DWORD error, int status) {
  if (status == HTTP_STATUS_PROXY_AUTH_REQ) return "Proxy authentication required";
  if (status == HTTP_STATUS_NOT_FOUND) return "Update manifest not found on the server";
  if (status != 0) return "Update server returned an HTTP error";
  switch (error) {
    case ERROR_WINHTTP_TIMEOUT:
      return "Update request timed out";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "Update server name could not be resolved (DNS)";
    case ERROR_WINHTTP_LOGIN_FAILURE:
      return "Proxy or server authentication failed";
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return "Could not connect to the update server; check proxy, VPN or network access";
    case ERROR_WINHTTP_SECURE_FAILURE:
      return "HTTPS certificate or TLS validation failed";
    default:
      return "Windows update request failed";
  }
}

// One GET, on a connection of its own.
class Transfer {
 public:
  explicit Transfer(const std::stop_token& stop) : request_(stop) {}

  HttpFailure Begin(const wchar_t* user_agent, const platform::HttpsEndpoint& site,
                    const platform::HttpTimeouts& timeouts, const platform::HttpRequestOptions& options,
                    const std::wstring& headers = {}) {
    if (const HttpFailure failure = connection_.Open(user_agent, site, timeouts)) return failure;
    if (const HttpFailure failure = request_.Open(connection_, options)) return failure;
    if (const HttpFailure failure = request_.Send(headers)) return failure;
    return request_.ReceiveResponse(status_);
  }

  // The piece is empty at the end. A body that ends before its announced length is a failure.
  HttpFailure Read(std::span<const std::byte>& piece, std::size_t limit = platform::HttpsRequest::kLargestPiece) {
    if (const HttpFailure failure = request_.Read(piece, limit)) return failure;
    received_ += piece.size();
    if (piece.empty() && received_ < request_.ContentLength().value_or(0)) {
      return platform::HttpError{platform::HttpCall::kRead, ERROR_WINHTTP_CONNECTION_ERROR};
    }
    return std::nullopt;
  }

  int Status() const { return status_; }

 private:
  platform::HttpsConnection connection_;
  platform::HttpsRequest request_;
  int status_ = 0;
  std::uint64_t received_ = 0;
};

std::optional<std::string> FetchUpdateManifest(const platform::HttpsEndpoint& site, const std::string& path,
                                               const std::stop_token& stop, std::string& error) {
  const auto fail = [&](std::string reason) {
    error = stop.stop_requested() ? "Update check cancelled." : std::move(reason);
    return std::nullopt;
  };
  const auto describe = [&](const platform::HttpError& failure) {
    return DescribeUpdateError(failure.code, 0, platform::HttpCallName(failure.call), path);
  };

  Transfer transfer(stop);
  if (const HttpFailure failure = transfer.Begin(
          L"ZORV-UpdateCheck/1.0", site, kManifestTimeouts,
          {.path = platform::Utf8ToWide(path), .bypassCaches = true, .disabledFeatures = WINHTTP_DISABLE_COOKIES},
          L"Accept: application/json\r\n")) {
    return fail(describe(*failure));
  }
  if (transfer.Status() != HTTP_STATUS_OK) {
    return fail(DescribeUpdateError(0, transfer.Status(), "manifest response", path));
  }

  std::string body;
  std::span<const std::byte> piece;
  do {
    if (const HttpFailure failure = transfer.Read(piece, kManifestPiece)) return fail(describe(*failure));
    if (body.size() + piece.size() > kMaxManifestBytes) return fail("Update manifest exceeds the 64 KiB limit.");
    body.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  } while (!piece.empty());
  if (body.empty()) return fail("The update server returned an empty manifest.");
  return body;
}

UpdateCheckResult FinishUpdateCheck(UpdateCheckResult result) {
  if (result.status == UpdateCheckStatus::kFailed) {
    OutputDebugStringA(("ZORV update check: " + result.error + "\n").c_str());
  }
  return result;
}

// A validated path has nothing but spaces to escape.
std::wstring ObjectName(std::string_view path) {
  std::string name;
  for (const char c : path) name += c == ' ' ? "%20" : std::string(1, c);
  return platform::Utf8ToWide(name);
}

bool WriteAll(HANDLE file, std::span<const std::byte> bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
}

}  // namespace

platform::HttpsEndpoint UpdateSiteEndpoint() {
  const std::string_view origin = UpdateSiteOrigin();
  return {.host = platform::Utf8ToWide(origin.substr(origin.rfind('/') + 1))};
}

std::string DescribeUpdateError(DWORD error, int status, std::string_view operation, std::string_view path) {
  const std::string code = status != 0 ? "HTTP " + std::to_string(status) : "WinHTTP " + std::to_string(error);
  return ErrorHeadline(error, status) + (" (" + code) + "; " + std::string(operation) +
         "). URL: " + std::string(UpdateSiteOrigin()) + std::string(path);
}

UpdateCheckResult CheckForUpdate(const platform::HttpsEndpoint& site, const VersionNumbers& running,
                                 const std::stop_token& stop) {
  std::string error;
  std::optional body =
      FetchUpdateManifest(site, "/downloads/release-windows-" + std::string(kBuildArchitecture) + ".json", stop, error);
  if (!body && !stop.stop_requested()) body = FetchUpdateManifest(site, "/downloads/release-windows.json", stop, error);
  return FinishUpdateCheck(body ? ValidateReleaseManifest(*body, running, kBuildArchitecture)
                                : UpdateCheckResult{.error = error});
}

InstallerDownload DownloadInstaller(const platform::HttpsEndpoint& site, std::string_view path, std::string_view sha256,
                                    HANDLE file, const std::stop_token& stop) {
  using enum InstallerDownload;
  Transfer transfer(stop);
  const HttpFailure failure = transfer.Begin(
      L"ZORV-UpdateInstaller/1.0", site, kInstallerTimeouts,
      {.path = ObjectName(path), .disabledFeatures = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION});
  if (failure || transfer.Status() != HTTP_STATUS_OK) return kFailed;

  InstallerHash hash;
  const auto deadline = std::chrono::steady_clock::now() + kLongestDownload;
  for (std::span<const std::byte> piece;;) {
    if (stop.stop_requested() || std::chrono::steady_clock::now() >= deadline || transfer.Read(piece)) return kFailed;
    if (piece.empty()) break;
    if (!hash.Add(piece) || !WriteAll(file, piece)) return kFailed;
  }
  const std::optional digest = hash.Finish();
  if (!digest || !FlushFileBuffers(file)) return kFailed;
  return Sha256TextEquals(sha256, *digest) ? kComplete : kWrongHash;
}

}  // namespace zorv::host
