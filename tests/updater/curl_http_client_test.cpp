/*
 * Points the real libcurl client at a plain-HTTP server on the loopback and expects every attempt
 * to fail before anything is sent. The server runs on its own thread and counts the connections it
 * accepts, while the receiver counts the answers begun, so a failure that comes too late shows in
 * one of the two. Each case installs a hook that can make one curl option fail, runs one transfer,
 * then removes the hook.
 */
#include "updater/curl_http_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace lq::updater {
namespace {

// A plain-HTTP server on the loopback that answers "ok" to whoever connects
// and counts them: a transfer the client should never have begun shows here.
class PlainServer {
 public:
  PlainServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 8);
    // Port 0 lets the kernel pick a free port, so the chosen one has to be read back before url()
    // can name it.
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~PlainServer() {
    // The serving loop polls for at most 50 ms at a time, so it sees the flag soon and the join
    // ends. The socket is closed only after the thread has stopped using it.
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/manifest.json"; }
  int connections() const { return connections_; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      ++connections_;
      char buf[4096];
      (void)::read(client, buf, sizeof buf);
      const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      (void)::write(client, answer, sizeof answer - 1);
      ::close(client);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

struct CountingReceiver : HttpReceiver {
  int starts = 0;
  bool start(long, std::optional<uint64_t>) override {
    ++starts;
    return true;
  }
  bool data(std::string_view) override { return true; }
};

TEST(CurlHttpClient, FetchesOnlyOverHttpsAndStopsWhenAnOptionIsRefused) {
  PlainServer server;
  struct Case {
    const char* what;
    int refused_option;  // 0: none
  };
  for (const Case& c : {Case{"plain http is not allowed", 0},
                        Case{"a libcurl that refuses the https-only rule", CURLOPT_PROTOCOLS_STR},
                        Case{"a libcurl that refuses verification", CURLOPT_SSL_VERIFYPEER}}) {
    // The hook refers to the loop's `c`, so it must not outlive this round.
    set_curl_option_results([&](int option, int& result) {
      if (option == c.refused_option) result = CURLE_UNKNOWN_OPTION;
    });
    CountingReceiver receiver;
    const UpdateStatus got = CurlHttpClient().get(server.url(), receiver);
    // Cleared before the assertions, because a failing ASSERT leaves the test at once and the hook
    // would stay installed.
    set_curl_option_results({});
    ASSERT_FALSE(got) << c.what;
    const std::string& error = got.error().message;
    if (c.refused_option) {
      EXPECT_EQ(error.rfind("could not set up the network transfer: ", 0), 0u) << error;
    }
    EXPECT_EQ(receiver.starts, 0) << c.what;
    EXPECT_EQ(server.connections(), 0) << c.what;
  }
}

}  // namespace
}  // namespace lq::updater
