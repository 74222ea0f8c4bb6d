// HTTPS through WinHTTP, as blocking calls for a worker thread that a stop request ends at once.
//
// WinHTTP forbids closing a synchronous handle while another thread is inside a call on it. So the handles here are
// asynchronous, the worker waits for either the completion or its stop token, and only the worker closes them.
#pragma once

#include <windows.h>

#include <winhttp.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

#include "platform/owned.h"

namespace zorv::platform {

using OwnedHttpHandle = Owned<HINTERNET, WinHttpCloseHandle>;

struct HttpsEndpoint {
  std::wstring host;
  std::uint16_t port = INTERNET_DEFAULT_HTTPS_PORT;
};

struct HttpTimeouts {
  std::chrono::milliseconds resolve;
  std::chrono::milliseconds connect;
  std::chrono::milliseconds send;
  std::chrono::milliseconds receive;
};

enum class HttpCall {
  kOpen,
  kConnect,
  kOpenRequest,
  kSetOption,
  kSend,
  kWrite,
  kReceiveResponse,
  kQueryHeaders,
  kRead
};

// The WinHTTP function behind a call, such as "WinHttpSendRequest".
const char* HttpCallName(HttpCall call);

struct HttpError {
  HttpCall call;
  DWORD code;  // ERROR_OPERATION_ABORTED after a stop request
};

// Empty when the call succeeded.
using HttpFailure = std::optional<HttpError>;

// A session, with the system's proxy settings, and its one server. It outlives its requests.
class HttpsConnection {
 public:
  [[nodiscard]] HttpFailure Open(const wchar_t* user_agent, const HttpsEndpoint& endpoint,
                                 const HttpTimeouts& timeouts);

 private:
  friend class HttpsRequest;

  OwnedHttpHandle session_;
  OwnedHttpHandle connection_;
};

struct HttpRequestOptions {
  const wchar_t* verb = L"GET";
  std::wstring path;
  bool bypassCaches = false;
  bool followRedirects = false;
  DWORD disabledFeatures = 0;            // WINHTTP_DISABLE_*
  std::optional<HttpTimeouts> timeouts;  // in place of the connection's
};

// One exchange: Open, Send, Write as often as needed, ReceiveResponse, then Read until the piece is empty.
// After a failure the request can only be destroyed, which never waits for the network.
class HttpsRequest {
 public:
  static constexpr std::size_t kLargestPiece = 64 * 1024;

  explicit HttpsRequest(std::stop_token stop);

  [[nodiscard]] HttpFailure Open(const HttpsConnection& connection, const HttpRequestOptions& options);
  // Each header line ends with CR LF.
  [[nodiscard]] HttpFailure Send(const std::wstring& headers = {}, std::uint32_t body_size = 0);
  // Sends at most kLargestPiece bytes from the front of `bytes`.
  [[nodiscard]] HttpFailure Write(std::span<const std::byte> bytes, std::size_t& written);
  [[nodiscard]] HttpFailure ReceiveResponse(int& status);
  // What the response announced, if anything.
  std::optional<std::uint64_t> ContentLength() const;
  // The piece is valid until the next call. A body that was cut off may end like a whole one: check its length.
  [[nodiscard]] HttpFailure Read(std::span<const std::byte>& piece, std::size_t limit = kLargestPiece);

 private:
  struct Exchange;

  static void CALLBACK OnStatus(HINTERNET handle, DWORD_PTR context, DWORD status, void* information, DWORD length);
  template <typename Start>
  HttpFailure Await(HttpCall call, Start start);

  std::stop_token stop_;
  std::shared_ptr<Exchange> exchange_;
  OwnedHttpHandle request_;
};

}  // namespace zorv::platform
