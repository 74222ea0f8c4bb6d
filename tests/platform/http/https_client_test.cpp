/*
 * Drives the HTTPS client against a local test server through one helper that performs a whole
 * exchange and returns the status, the body and the first failure. The tests cover long bodies,
 * redirects, an untrusted certificate, a body that is cut off, and a stop requested while a call
 * is stalled.
 */
#include "platform/http/https_client.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/https/https_server.h"

namespace zorv::platform {
namespace {

using namespace std::chrono_literals;
using tests::HttpsServer;

struct Answer {
  HttpFailure failure;
  int status = 0;
  std::string body;
};

// Each step runs only if those before it succeeded, so the first failure is the one returned,
// together with whatever body had arrived. The request is declared after the connection and is
// therefore destroyed before it.
Answer Fetch(const HttpsServer& server, const HttpRequestOptions& options, const std::stop_token& stop = {}) {
  Answer answer;
  HttpsConnection connection;
  HttpsRequest request(stop);
  // Limits of an hour keep a timeout from ending a stalled call before the stop does.
  answer.failure = connection.Open(L"test", server.Endpoint(), {1h, 1h, 1h, 1h});
  if (!answer.failure) answer.failure = request.Open(connection, options);
  if (!answer.failure) answer.failure = request.Send(L"Accept: text/plain\r\n");
  if (!answer.failure) answer.failure = request.ReceiveResponse(answer.status);
  while (!answer.failure) {
    std::span<const std::byte> piece;
    answer.failure = request.Read(piece);
    // An empty piece without a failure is the end of the body.
    if (piece.empty()) break;
    answer.body.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  }
  return answer;
}

TEST(HttpsClient, ReadsABodyOfManyPieces) {
  HttpsServer server;
  std::string body;
  // The numbers written one after another make 238,890 bytes.
  for (int number = 0; number < 50'000; ++number) body += std::to_string(number);
  server.Serve("/file", {.body = body});

  const Answer answer = Fetch(server, {.path = L"/file?a=1"});
  ASSERT_FALSE(answer.failure) << HttpCallName(answer.failure->call) << ' ' << answer.failure->code;
  EXPECT_EQ(answer.status, 200);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both long bodies.
  EXPECT_TRUE(answer.body == body);
  EXPECT_NE(server.Requests().at(0).headers.find("Accept: text/plain\r\n"), std::string::npos);
}

TEST(HttpsClient, FollowsARedirectOnlyWhenAsked) {
  HttpsServer server;
  server.Serve("/old", {.status = 302, .headers = "Location: /new\r\n"});
  server.Serve("/new", {.body = "moved"});
  EXPECT_EQ(Fetch(server, {.path = L"/old"}).status, 302);
  EXPECT_EQ(Fetch(server, {.path = L"/old", .followRedirects = true}).body, "moved");
}

TEST(HttpsClient, RefusesAnUnknownAuthority) {
  const HttpsServer server(tests::CertificateTrust::kUnknownAuthority);
  const Answer answer = Fetch(server, {.path = L"/"});
  ASSERT_TRUE(answer.failure);
  // The certificate is judged during the send, before the request goes out, so the server must
  // have recorded none.
  EXPECT_EQ(answer.failure->call, HttpCall::kSend);
  EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpsClient, ACutOffBodyEnds) {
  HttpsServer server;
  server.Serve("/", {.body = "0123456789", .cutAfter = 4});
  const Answer answer = Fetch(server, {.path = L"/"});
  EXPECT_EQ(answer.status, 200);
  // A failure is deliberately not checked: what counts is that reading ends with no more than the
  // four bytes sent.
  EXPECT_LE(answer.body.size(), 4U);
}

TEST(HttpsClient, AStopEndsAStalledCall) {
  // One reply stalls before anything is sent, the other after one byte of the body, so the stop
  // meets the client in two different waits.
  for (const tests::HttpReply& reply : {tests::HttpReply{.stallAtOnce = true}, {.body = "ab", .stallAfter = 1}}) {
    HttpsServer server;
    server.Serve("/", reply);
    Answer answer;
    std::jthread worker([&](const std::stop_token& stop) { answer = Fetch(server, {.path = L"/"}, stop); });
    ASSERT_TRUE(server.WaitForRequests(1));
    // The request has reached the server by now; the pause gives the worker time to settle into
    // the stalled call.
    std::this_thread::sleep_for(100ms);
    // Assigning an empty thread requests a stop on the old one and joins it, so the answer can
    // then be read without a lock.
    worker = {};
    ASSERT_TRUE(answer.failure);
    EXPECT_EQ(answer.failure->code, DWORD{ERROR_OPERATION_ABORTED});
  }
}

}  // namespace
}  // namespace zorv::platform
