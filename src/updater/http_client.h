#pragma once
// What the updater needs of the network: one GET whose answer is handed over
// piece by piece. The program's client is curl_http_client.h; tests use fakes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "updater/update_error.h"

namespace lq::updater {

// Receives one answer. Returning false from either call ends the transfer.
class HttpReceiver {
 public:
  virtual ~HttpReceiver() = default;
  // The final answer's status and its announced length, before any body bytes.
  virtual bool start(long status, std::optional<uint64_t> content_length) = 0;
  virtual bool data(std::string_view bytes) = 0;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Fetches `url`. Fails with what went wrong unless the answer was received
  // whole (also when a receiver call ended the transfer).
  virtual UpdateStatus get(const std::string& url, HttpReceiver& receiver) = 0;
};

}  // namespace lq::updater
