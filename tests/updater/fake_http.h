#pragma once
// An HTTP client for tests: answers from a table of addresses, in pieces,
// and records what was asked.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "updater/http_client.h"

namespace lq::test {

struct FakeAnswer {
  FakeAnswer(long status = 200, std::string body = {}, std::optional<long long> content_length = std::nullopt,
             std::string transport_error = {})
      : status(status), body(std::move(body)), content_length(content_length), transport_error(std::move(transport_error)) {}
  long status;
  std::string body;
  // The announced length; the body's own length when unset, none when -1.
  std::optional<long long> content_length;
  std::string transport_error;  // a failure before any answer
};

class FakeHttp : public updater::HttpClient {
 public:
  std::map<std::string, FakeAnswer> answers;
  std::vector<std::string> requests;
  size_t piece = 1000;

  updater::UpdateStatus get(const std::string& url, updater::HttpReceiver& receiver) override {
    requests.push_back(url);
    auto it = answers.find(url);
    if (it == answers.end()) return updater::UpdateError{"could not resolve host"};
    const FakeAnswer& a = it->second;
    if (!a.transport_error.empty()) return updater::UpdateError{a.transport_error};
    std::optional<uint64_t> length = a.body.size();
    if (a.content_length) length = *a.content_length < 0 ? std::nullopt : std::optional<uint64_t>(*a.content_length);
    if (!receiver.start(a.status, length)) return updater::UpdateError{"the transfer was stopped"};
    for (size_t at = 0; at < a.body.size(); at += piece)
      if (!receiver.data(std::string_view(a.body).substr(at, piece))) return updater::UpdateError{"the transfer was stopped"};
    return lq::Unit{};
  }
};

}  // namespace lq::test
