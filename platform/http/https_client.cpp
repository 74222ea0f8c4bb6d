#include "platform/http/https_client.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace zorv::platform {
namespace {

HttpError LastError(HttpCall call) { return {call, GetLastError()}; }

void SetTimeouts(HINTERNET handle, const HttpTimeouts& timeouts) {
  WinHttpSetTimeouts(handle, static_cast<int>(timeouts.resolve.count()), static_cast<int>(timeouts.connect.count()),
                     static_cast<int>(timeouts.send.count()), static_cast<int>(timeouts.receive.count()));
}

template <typename Value>
bool SetOption(HINTERNET handle, DWORD option, Value value) {
  return WinHttpSetOption(handle, option, &value, sizeof value) != FALSE;
}

}  // namespace

const char* HttpCallName(HttpCall call) {
  constexpr std::array kNames = {
      "WinHttpOpen",      "WinHttpConnect",         "WinHttpOpenRequest",  "WinHttpSetOption", "WinHttpSendRequest",
      "WinHttpWriteData", "WinHttpReceiveResponse", "WinHttpQueryHeaders", "WinHttpReadData"};
  return kNames.at(static_cast<std::size_t>(call));
}

HttpFailure HttpsConnection::Open(const wchar_t* user_agent, const HttpsEndpoint& endpoint,
                                  const HttpTimeouts& timeouts) {
  session_.Reset(WinHttpOpen(user_agent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
  if (!session_) return LastError(HttpCall::kOpen);
  SetTimeouts(session_.Get(), timeouts);
  connection_.Reset(WinHttpConnect(session_.Get(), endpoint.host.c_str(), endpoint.port, 0));
  if (!connection_) return LastError(HttpCall::kConnect);
  return std::nullopt;
}

// All that WinHTTP's threads may still touch after a stopped request is gone.
struct HttpsRequest::Exchange {
  struct Completion {
    DWORD error = ERROR_SUCCESS;
    DWORD bytes = 0;
  };

  void Complete(Completion result) {
    const std::lock_guard lock(mutex);
    completion = result;
    completed.notify_one();
  }

  std::mutex mutex;
  std::condition_variable_any completed;
  std::optional<Completion> completion;
  DWORD transferred = 0;
  std::wstring headers;
  std::array<std::byte, kLargestPiece> buffer{};
  // WinHTTP's share, given up with its last notification.
  std::shared_ptr<Exchange> self;
};

HttpsRequest::HttpsRequest(std::stop_token stop) : stop_(std::move(stop)), exchange_(std::make_shared<Exchange>()) {}

void CALLBACK HttpsRequest::OnStatus(HINTERNET /*handle*/, DWORD_PTR context, DWORD status, void* information,
                                     DWORD length) {
  auto* exchange = reinterpret_cast<Exchange*>(context);  // NOLINT(performance-no-int-to-ptr)
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      return exchange->Complete({});
    case WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE:
      return exchange->Complete({.bytes = *static_cast<const DWORD*>(information)});
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      return exchange->Complete({.bytes = length});
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      return exchange->Complete({.error = static_cast<const WINHTTP_ASYNC_RESULT*>(information)->dwError});
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING: {
      const std::shared_ptr<Exchange> share = std::move(exchange->self);
      return;
    }
    default:
      return;
  }
}

template <typename Start>
HttpFailure HttpsRequest::Await(HttpCall call, Start start) {
  if (stop_.stop_requested()) return HttpError{call, ERROR_OPERATION_ABORTED};
  // Not under the lock: WinHTTP may complete the call before it returns.
  if (!start()) return LastError(call);

  std::unique_lock lock(exchange_->mutex);
  exchange_->completed.wait(lock, stop_, [&] { return exchange_->completion.has_value(); });
  const auto completion = std::exchange(exchange_->completion, std::nullopt);
  if (!completion) return HttpError{call, ERROR_OPERATION_ABORTED};
  if (completion->error != ERROR_SUCCESS) return HttpError{call, completion->error};
  exchange_->transferred = completion->bytes;
  return std::nullopt;
}

HttpFailure HttpsRequest::Open(const HttpsConnection& connection, const HttpRequestOptions& options) {
  if (stop_.stop_requested()) return HttpError{HttpCall::kOpenRequest, ERROR_OPERATION_ABORTED};
  request_.Reset(WinHttpOpenRequest(connection.connection_.Get(), options.verb, options.path.c_str(), nullptr,
                                    WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    WINHTTP_FLAG_SECURE | (options.bypassCaches ? WINHTTP_FLAG_REFRESH : 0)));
  const HINTERNET request = request_.Get();
  if (!request) return LastError(HttpCall::kOpenRequest);

  constexpr DWORD kNotifications = WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING;
  if (!SetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, reinterpret_cast<DWORD_PTR>(exchange_.get())) ||
      WinHttpSetStatusCallback(request, OnStatus, kNotifications, 0) == WINHTTP_INVALID_STATUS_CALLBACK) {
    return LastError(HttpCall::kSetOption);
  }
  exchange_->self = exchange_;

  if (options.timeouts) SetTimeouts(request, *options.timeouts);
  if (!options.followRedirects &&
      !SetOption(request, WINHTTP_OPTION_REDIRECT_POLICY, DWORD{WINHTTP_OPTION_REDIRECT_POLICY_NEVER})) {
    return LastError(HttpCall::kSetOption);
  }
  if (options.disabledFeatures != 0 && !SetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, options.disabledFeatures)) {
    return LastError(HttpCall::kSetOption);
  }
  return std::nullopt;
}

HttpFailure HttpsRequest::Send(const std::wstring& headers, std::uint32_t body_size) {
  return Await(HttpCall::kSend, [&] {
    exchange_->headers = headers;
    return WinHttpSendRequest(request_.Get(), headers.empty() ? nullptr : exchange_->headers.c_str(),
                              static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, body_size,
                              reinterpret_cast<DWORD_PTR>(exchange_.get()));
  });
}

HttpFailure HttpsRequest::Write(std::span<const std::byte> bytes, std::size_t& written) {
  const auto piece = bytes.first(std::min(bytes.size(), kLargestPiece));
  const HttpFailure failure = Await(HttpCall::kWrite, [&] {
    std::ranges::copy(piece, exchange_->buffer.begin());
    return WinHttpWriteData(request_.Get(), exchange_->buffer.data(), static_cast<DWORD>(piece.size()), nullptr);
  });
  written = failure ? 0 : exchange_->transferred;
  return failure;
}

HttpFailure HttpsRequest::ReceiveResponse(int& status) {
  status = 0;
  const auto receive = [&] { return WinHttpReceiveResponse(request_.Get(), nullptr); };
  if (const HttpFailure failure = Await(HttpCall::kReceiveResponse, receive)) return failure;

  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(request_.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    return LastError(HttpCall::kQueryHeaders);
  }
  return std::nullopt;
}

std::optional<std::uint64_t> HttpsRequest::ContentLength() const {
  DWORD length = 0;
  DWORD size = sizeof length;
  if (!WinHttpQueryHeaders(request_.Get(), WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &length, &size, WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  return length;
}

HttpFailure HttpsRequest::Read(std::span<const std::byte>& piece, std::size_t limit) {
  const HttpFailure failure = Await(HttpCall::kRead, [&] {
    return WinHttpReadData(request_.Get(), exchange_->buffer.data(), static_cast<DWORD>(std::min(limit, kLargestPiece)),
                           nullptr);
  });
  piece = std::span(exchange_->buffer).first(failure ? 0 : exchange_->transferred);
  return failure;
}

}  // namespace zorv::platform
