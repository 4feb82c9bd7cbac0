/*
 * Performs one blocking GET with libcurl and feeds the answer to the caller's receiver as it
 * arrives. A Transfer on the stack links the C write callback to the receiver: it announces status
 * and length once, before the first bytes, and remembers whether the receiver ended the transfer.
 * All options are set before the transfer runs, and the first refused one ends the call.
 */
#include "updater/curl_http_client.h"

#include <curl/curl.h>

#include <mutex>

#include "base/test_seam.h"
#include "lq_version.h"

namespace lq::updater {
namespace {

struct Transfer {
  CURL* curl = nullptr;
  HttpReceiver* receiver = nullptr;
  bool started = false;
  bool stopped = false;  // a receiver call ended the transfer

  // Calls the receiver's start once, from the first body chunk or, for an answer without a body,
  // from get after the transfer. Later calls return true at once.
  bool ensure_started() {
    if (started) return true;
    started = true;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    std::optional<uint64_t> known;
    // libcurl reports -1 when the length is not known, which becomes nullopt rather than a huge
    // unsigned number.
    if (length >= 0) known = static_cast<uint64_t>(length);
    if (!receiver->start(status, known)) stopped = true;
    return !stopped;
  }
};

size_t on_data(char* ptr, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Returning the error value makes curl_easy_perform fail, so get needs the stopped flag to tell
  // this from a network failure.
  if (!t->ensure_started()) return CURL_WRITEFUNC_ERROR;
  if (!t->receiver->data(std::string_view(ptr, n))) {
    t->stopped = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return n;
}

TestSeam<int, int&> option_results;

}  // namespace

UpdateStatus CurlHttpClient::get(const std::string& url, HttpReceiver& receiver) {
  static std::once_flag init;
  // The global set-up must happen once in the process, even when several threads make their first
  // request together.
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  CURL* curl = curl_easy_init();
  if (!curl) return UpdateError{"could not start a network transfer"};
  Transfer t{curl, &receiver};
  char error[CURL_ERROR_SIZE] = {0};
  // Every option must take: a refused one (the https-only rule on a libcurl
  // that does not know it, say) stops the transfer before it begins.
  CURLcode refused = CURLE_OK;
  // curl_easy_setopt is variadic, so values go through with their exact type; numbers therefore
  // need the L suffix. After a refusal the remaining calls do nothing, which keeps the first error
  // code.
  auto set = [&](CURLoption option, auto value) {
    if (refused != CURLE_OK) return;
    int code = curl_easy_setopt(curl, option, value);
    option_results.run(static_cast<int>(option), code);
    refused = static_cast<CURLcode>(code);
  };
  set(CURLOPT_URL, url.c_str());
  // https only, for the first request and every redirect.
  set(CURLOPT_PROTOCOLS_STR, "https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 5L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file_.empty()) set(CURLOPT_CAINFO, ca_file_.c_str());
  set(CURLOPT_CONNECTTIMEOUT, 30L);
  // A transfer that stalls (under 1 byte a second for a minute) is given up.
  set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  set(CURLOPT_LOW_SPEED_TIME, 60L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_USERAGENT, "LumenQuill/" LQ_VERSION);
  set(CURLOPT_WRITEFUNCTION, on_data);
  set(CURLOPT_WRITEDATA, &t);
  set(CURLOPT_ERRORBUFFER, error);
  if (refused != CURLE_OK) {
    curl_easy_cleanup(curl);
    return UpdateError{std::string("could not set up the network transfer: ") + curl_easy_strerror(refused)};
  }

  CURLcode rc = curl_easy_perform(curl);
  UpdateStatus result = Unit{};
  // CURLE_OK says nothing about the HTTP status: a 404 also arrives here, and the receiver judges
  // it from the status given to start.
  if (rc == CURLE_OK) {
    if (!t.ensure_started()) result = UpdateError{"the transfer was stopped"};
  } else if (t.stopped) {
    result = UpdateError{"the transfer was stopped"};
  } else {
    // libcurl does not fill the buffer for every failure, so the generic text for the code stands
    // in when it is empty.
    result = UpdateError{error[0] ? error : curl_easy_strerror(rc)};
  }
  curl_easy_cleanup(curl);
  return result;
}

void set_curl_option_results(std::function<void(int option, int& result)> step) { option_results.set(std::move(step)); }

}  // namespace lq::updater
