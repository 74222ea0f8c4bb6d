/*
 * Runs a small HTTPS server on threads of the test's process. An acceptor thread hands each
 * connection to a thread of its own, which shakes hands and then repeats one cycle: read a
 * request's head, get the reply from its route, take in the body, send the reply. The mutex in
 * State guards the routes and the request log, which these threads share with the test. The list
 * of clients has no lock: the acceptor fills it, and the destructor touches it once the acceptor
 * has ended.
 */
#include "tests/support/https/https_server.h"

#include <winsock2.h>

#include <algorithm>
#include <condition_variable>
#include <list>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tests/support/https/tls_stream.h"
#include "tests/support/https/tls_turns.h"

namespace zorv::tests {
namespace {

using namespace std::chrono_literals;
using OwnedSocket = platform::Owned<SOCKET, closesocket>;

constexpr std::size_t kPieceSize = 16 * 1024;

// Leaves the start of the body in `pending`.
std::optional<ServedRequest> ReadHead(TlsStream& stream, std::string& pending) {
  std::size_t end = 0;
  // One read may bring part of a head, or a head with some of its body, so reading goes on until
  // the blank line is there.
  while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
    if (!stream.ReadMore(pending)) return std::nullopt;
  }
  ServedRequest request;
  const std::size_t line_end = pending.find("\r\n");
  std::istringstream(pending.substr(0, line_end)) >> request.verb >> request.target;
  // The count runs to the end of the last header's own CR LF. For "GET / HTTP/1.1", then "A: b"
  // and the blank line, line_end is 14 and end is 20, so six characters from 16 give "A: b" with
  // its CR LF.
  request.headers = pending.substr(line_end + 2, end - line_end);
  pending.erase(0, end + 4);

  constexpr std::string_view kLength = "Content-Length: ";
  if (const std::size_t at = request.headers.find(kLength); at != std::string::npos) {
    request.bodySize = std::stoull(request.headers.substr(at + kLength.size()));
  }
  return request;
}

// Drops the body as it comes. Waiting in the throttle before reading more lets the socket's buffer
// fill, which is what slows the sender. Bytes beyond the body stay in `pending` for the next
// ReadHead.
bool ConsumeBody(TlsStream& stream, std::string& pending, std::uint64_t size, Throttle* throttle) {
  while (size > 0) {
    if (pending.empty() && !stream.ReadMore(pending)) return false;
    const std::size_t taken = std::min(size, pending.size());
    if (throttle) throttle->Pass(taken);
    pending.erase(0, taken);
    size -= taken;
  }
  return true;
}

bool SendReply(TlsStream& stream, const HttpReply& reply) {
  // The header promises the full size even when the reply will stall or be cut, so the client
  // knows that bytes are missing.
  const std::uint64_t size = reply.body.size() + reply.zeroBytes;
  if (!stream.Write("HTTP/1.1 " + std::to_string(reply.status) + " Test\r\nContent-Length: " + std::to_string(size) +
                    "\r\n" + reply.headers + "\r\n")) {
    return false;
  }
  const std::uint64_t end = std::min({size, reply.stallAfter.value_or(size), reply.cutAfter.value_or(size)});
  for (std::uint64_t sent = 0; sent < end; sent += kPieceSize) {
    std::string piece = reply.body.substr(std::min(sent, reply.body.size()), kPieceSize);
    // Pads with zeros past the body's end and trims the last piece. A body of 5 bytes with 20000
    // zeros goes out as 16384 bytes, the first 5 from the body, and then 3621 zeros.
    piece.resize(std::min(kPieceSize, end - sent));
    if (reply.throttle) reply.throttle->Pass(piece.size());
    if (!stream.Write(piece)) return false;
  }
  return true;
}

}  // namespace

void Throttle::Pass(std::size_t bytes) {
  using Clock = std::chrono::steady_clock;
  // Oversleeping is made up for, but an idle line saves nothing up.
  constexpr auto kSlack = 20ms;
  std::unique_lock lock(mutex_);
  const std::chrono::duration<double> needed(static_cast<double>(bytes) / bytes_per_second_);
  // Books the next free stretch of the line. At 1000 bytes per second, 100 bytes on an idle line
  // are due 80 ms from now, and 100 more asked for at the same moment are due at 180 ms.
  free_at_ = std::max(free_at_, Clock::now() - kSlack) + std::chrono::duration_cast<Clock::duration>(needed);
  const Clock::time_point due = free_at_;
  // Sleeping with the lock held would keep other transfers from booking their turn.
  lock.unlock();
  std::this_thread::sleep_until(due);
}

struct HttpsServer::State {
  struct Client {
    OwnedSocket socket;
    std::jthread thread;
  };

  void AcceptClients(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      WSAPOLLFD waiting{listener.Get(), POLLRDNORM, 0};
      // The short timeout lets the loop notice a stop request while nobody connects.
      if (WSAPoll(&waiting, 1, 20) <= 0) continue;
      const SOCKET socket = accept(listener.Get(), nullptr, nullptr);
      if (socket == INVALID_SOCKET) continue;
      const BOOL no_delay = TRUE;
      setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay), sizeof no_delay);
      clients.emplace_back(OwnedSocket(socket), std::jthread([this, socket](const std::stop_token& client_stop) {
                             Converse(socket, client_stop);
                             // The list keeps the socket open after the conversation, so the
                             // client learns of the end from this shutdown.
                             shutdown(socket, SD_BOTH);
                           }));
    }
  }

  void Converse(SOCKET socket, const std::stop_token& stop) {
    TlsStream stream(socket);
    if (!stream.Accept(*certificate)) return;
    std::string pending;
    while (const auto request = ReadHead(stream, pending)) {
      // The handler runs before the body is read, so it sees the head alone, and a reply can
      // choose to leave the body untaken.
      const HttpReply reply = Answer(*request);
      if (reply.stallAtOnce) return Stall(stop);
      if (!ConsumeBody(stream, pending, request->bodySize, reply.throttle.get())) return;
      if (!SendReply(stream, reply) || reply.cutAfter) return;
      if (reply.stallAfter) return Stall(stop);
    }
  }

  HttpReply Answer(const ServedRequest& request) {
    std::unique_lock lock(mutex);
    // Logged before the handler runs and before the body arrives, so a waiting test may wake while
    // the request is still in progress.
    requests.push_back(request);
    changed.notify_all();
    const auto route = routes.find(request.target.substr(0, request.target.find('?')));
    if (route == routes.end()) return {.status = 404};
    // A copy, because Route may replace the entry once the lock is gone. Without the lock,
    // handlers can run side by side and call the server's own methods.
    const Handler handler = route->second;
    lock.unlock();
    return handler(request);
  }

  void Stall(const std::stop_token& stop) {
    std::unique_lock lock(mutex);
    // The condition is never true, so a stop request alone ends the wait. Until then the
    // connection stays open and silent.
    changed.wait(lock, stop, [] { return false; });
  }

  const ServerCertificate* certificate = nullptr;
  OwnedSocket listener;
  std::uint16_t port = 0;
  std::mutex mutex;
  std::condition_variable_any changed;
  std::map<std::string, Handler> routes;
  std::vector<ServedRequest> requests;
  std::list<Client> clients;
  std::jthread acceptor;
};

HttpsServer::HttpsServer(CertificateTrust trust) : state_(std::make_unique<State>()) {
  TakeTurnsInWineTls();  // the test's clients may shake hands on many connections at once
  state_->certificate = &LoopbackCertificate(trust);

  WSADATA winsock;
  WSAStartup(MAKEWORD(2, 2), &winsock);
  state_->listener.Reset(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  const SOCKET listener = state_->listener.Get();
  // A small window, so that a throttled upload is felt by the sender.
  constexpr int kWindow = 64 * 1024;
  setsockopt(listener, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&kWindow), sizeof kWindow);
  // The port stays 0, so the system picks a free one, which getsockname then reads back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  auto* any_address = reinterpret_cast<sockaddr*>(&address);
  if (bind(listener, any_address, size) != 0 || listen(listener, SOMAXCONN) != 0 ||
      getsockname(listener, any_address, &size) != 0) {
    throw std::runtime_error("The test server cannot listen.");
  }
  state_->port = ntohs(address.sin_port);
  // Started last, since the thread uses the listener and the certificate at once.
  state_->acceptor = std::jthread([this](const std::stop_token& stop) { state_->AcceptClients(stop); });
}

HttpsServer::~HttpsServer() {
  // Assigning an empty thread stops and joins the old one, so the list can no longer grow during
  // the loop below.
  state_->acceptor = {};
  for (State::Client& client : state_->clients) {
    shutdown(client.socket.Get(), SD_BOTH);
    client.socket.Reset();
  }
  // Destroying a client's thread requests its stop, which wakes a stalled one, and then joins it.
  state_->clients.clear();
}

void HttpsServer::Route(const std::string& path, Handler handler) {
  const std::lock_guard lock(state_->mutex);
  state_->routes[path] = std::move(handler);
}

void HttpsServer::Serve(const std::string& path, HttpReply reply) {
  // Copies of the reply share its throttle, so concurrent requests for this path divide one rate.
  Route(path, [reply = std::move(reply)](const ServedRequest&) { return reply; });
}

platform::HttpsEndpoint HttpsServer::Endpoint() const { return {L"127.0.0.1", state_->port}; }

std::vector<ServedRequest> HttpsServer::Requests() const {
  const std::lock_guard lock(state_->mutex);
  return state_->requests;
}

bool HttpsServer::WaitForRequests(std::size_t count) const {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, 20s, [&] { return state_->requests.size() >= count; });
}

}  // namespace zorv::tests
