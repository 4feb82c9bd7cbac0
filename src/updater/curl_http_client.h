#pragma once
// The program's HTTP client: libcurl, https only (redirects too), with the
// server's certificate and host name verified.
#include <functional>
#include <string>

#include "updater/http_client.h"

namespace lq::updater {

class CurlHttpClient : public HttpClient {
 public:
  // `ca_file` replaces the system's certificate store when not empty (the
  // end-to-end build's own test authority); verification is never turned off.
  explicit CurlHttpClient(std::string ca_file = {}) : ca_file_(std::move(ca_file)) {}
  UpdateStatus get(const std::string& url, HttpReceiver& receiver) override;

 private:
  std::string ca_file_;
};

// Sees the result of setting each transfer option (a CURLoption and its
// CURLcode) and may change it: tests play a libcurl that refuses an option.
void set_curl_option_results(std::function<void(int option, int& result)> step);

}  // namespace lq::updater
