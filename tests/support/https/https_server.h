// An HTTPS server on 127.0.0.1 inside the test's process, with a certificate that WinHTTP trusts (also in programs
// that the test starts afterwards). Each connection has a thread, so routes run concurrently. Under Wine, WinHTTP's
// handshakes in the test's process take turns (see tls_turns.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/https_client.h"
#include "tests/support/https/test_certificates.h"

namespace zorv::tests {

// One rate for all the transfers that share it, as a real line has.
class Throttle {
 public:
  explicit Throttle(double bytes_per_second) : bytes_per_second_(bytes_per_second) {}
  void Pass(std::size_t bytes);

 private:
  double bytes_per_second_;
  std::mutex mutex_;
  std::chrono::steady_clock::time_point free_at_;
};

struct ServedRequest {
  std::string verb;
  std::string target;   // the path with its query
  std::string headers;  // the lines as they came, each ended by CR LF
  std::uint64_t bodySize = 0;
};

struct HttpReply {
  int status = 200;
  std::string headers;  // further lines, each ended by CR LF: "Location: /elsewhere\r\n" with 302 redirects
  std::string body;
  std::uint64_t zeroBytes = 0;              // follow the body
  std::shared_ptr<Throttle> throttle;       // of the request's body and of the reply's
  bool stallAtOnce = false;                 // takes no request body and never answers
  std::optional<std::uint64_t> stallAfter;  // falls silent after so many bytes of the body
  std::optional<std::uint64_t> cutAfter;    // hangs up after so many
};

class HttpsServer {
 public:
  using Handler = std::function<HttpReply(const ServedRequest&)>;

  explicit HttpsServer(CertificateTrust trust = CertificateTrust::kTrusted);
  ~HttpsServer();

  // The path has no query. A later route replaces an earlier one; a path without one gets 404.
  void Route(const std::string& path, Handler handler);
  void Serve(const std::string& path, HttpReply reply);

  platform::HttpsEndpoint Endpoint() const;
  std::vector<ServedRequest> Requests() const;
  // False when fewer have arrived after several seconds.
  bool WaitForRequests(std::size_t count) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zorv::tests
