#include "updater/curl_http_client.h"

#include <curl/curl.h>

#include <mutex>

#include "lq_version.h"

namespace lq::updater {
namespace {

struct Transfer {
  CURL* curl = nullptr;
  HttpReceiver* receiver = nullptr;
  bool started = false;
  bool stopped = false;  // a receiver call ended the transfer

  bool ensure_started() {
    if (started) return true;
    started = true;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    std::optional<uint64_t> known;
    if (length >= 0) known = static_cast<uint64_t>(length);
    if (!receiver->start(status, known)) stopped = true;
    return !stopped;
  }
};

size_t on_data(char* ptr, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (!t->ensure_started()) return CURL_WRITEFUNC_ERROR;
  if (!t->receiver->data(std::string_view(ptr, n))) {
    t->stopped = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return n;
}

}  // namespace

std::string CurlHttpClient::get(const std::string& url, HttpReceiver& receiver) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  CURL* curl = curl_easy_init();
  if (!curl) return "could not start a network transfer";
  Transfer t{curl, &receiver};
  char error[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // https only, for the first request and every redirect.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file_.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file_.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // A transfer that stalls (under 1 byte a second for a minute) is given up.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "LumenQuill/" LQ_VERSION);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

  CURLcode rc = curl_easy_perform(curl);
  std::string result;
  if (rc == CURLE_OK) {
    if (!t.ensure_started()) result = "the transfer was stopped";
  } else if (t.stopped) {
    result = "the transfer was stopped";
  } else {
    result = error[0] ? error : curl_easy_strerror(rc);
  }
  curl_easy_cleanup(curl);
  return result;
}

}  // namespace lq::updater
