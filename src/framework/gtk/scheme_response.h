#pragma once
// Answering a request of one of the program's address schemes (lq:, the
// image scheme) with a body held in memory.
#include <webkit2/webkit2.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace lq::fw::gtk {

// Finishes `request` with `body` under `status` and the content type `mime`
// (also sent as the Content-Type header), plus `headers`.
void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& mime,
                           std::vector<uint8_t> body,
                           std::initializer_list<std::pair<const char*, const char*>> headers = {});
// The same with a body WebKit reads from `body` as it sends the response
// (`length` bytes, or -1 when unknown); takes ownership of the stream.
void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& mime, GInputStream* body,
                           gint64 length, std::initializer_list<std::pair<const char*, const char*>> headers = {});
// The same with a body WebKit reads straight from `body`, one piece after
// another.
void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& mime,
                           std::initializer_list<GBytes*> body,
                           std::initializer_list<std::pair<const char*, const char*>> headers = {});

}  // namespace lq::fw::gtk
