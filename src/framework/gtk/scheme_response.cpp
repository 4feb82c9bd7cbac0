/*
 * Three overloads form a chain that ends in one WebKit response. A byte vector is wrapped as a
 * GBytes without copying its data, GBytes pieces are queued in a memory stream while their sizes
 * are summed, and the stream overload sets type, status and headers and finishes the request. A
 * change to how responses are built therefore belongs in the last overload.
 */
#include "framework/gtk/scheme_response.h"

namespace lq::fw::gtk {

void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& mime,
                           std::vector<uint8_t> body,
                           std::initializer_list<std::pair<const char*, const char*>> headers) {
  // The vector moves to the heap because the body may be read after this call returns; the free
  // function deletes it with the last GBytes reference.
  auto* owned = new std::vector<uint8_t>(std::move(body));
  g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::vector<uint8_t>*>(p); }, owned);
  finish_scheme_request(request, status, mime, {bytes}, headers);
}

void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& mime,
                           std::initializer_list<GBytes*> body,
                           std::initializer_list<std::pair<const char*, const char*>> headers) {
  GInputStream* stream = g_memory_input_stream_new();
  gint64 length = 0;
  for (GBytes* piece : body) {
    if (g_bytes_get_size(piece) == 0) continue;
    g_memory_input_stream_add_bytes(G_MEMORY_INPUT_STREAM(stream), piece);
    length += gint64(g_bytes_get_size(piece));
  }
  finish_scheme_request(request, status, mime, stream, length, headers);
}

void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& mime, GInputStream* body,
                           gint64 length, std::initializer_list<std::pair<const char*, const char*>> headers) {
  g_autoptr(GInputStream) stream = body;
  g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, length);
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  webkit_uri_scheme_response_set_status(response, guint(status), nullptr);
  SoupMessageHeaders* http = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Headers are replaced rather than appended, so a Content-Type entry in `headers` overrides
  // `mime` in this list.
  soup_message_headers_replace(http, "Content-Type", mime.c_str());
  for (const auto& [name, value] : headers) soup_message_headers_replace(http, name, value);
  webkit_uri_scheme_response_set_http_headers(response, http);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
}

}  // namespace lq::fw::gtk
