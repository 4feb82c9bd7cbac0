#include "framework/gtk/gtk_image_scheme.h"

#include <string>

#include "framework/image_scope.h"

namespace lq::fw::gtk {
namespace {

// The path part of an address, as spelled, without query or fragment.
std::string url_path(const char* uri) {
  std::string u = uri ? uri : "";
  auto start = u.find("://");
  if (start == std::string::npos) return {};
  auto slash = u.find('/', start + 3);
  if (slash == std::string::npos) return {};
  auto end = u.find_first_of("?#", slash);
  return u.substr(slash, end == std::string::npos ? std::string::npos : end - slash);
}

struct Job {
  ImageScope* scope;
  std::string path;  // empty when the address names no file
  std::string method;
  ImageResponse response;
};

void read_in_thread(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<Job*>(data);
  if (job->path.empty())
    job->response = ImageResponse{404, "text/plain", {}};
  else
    job->response = job->scope->serve(job->path, job->method);
  g_task_return_boolean(task, TRUE);
}

void finish(GObject*, GAsyncResult* result, gpointer data) {
  auto* request = static_cast<WebKitURISchemeRequest*>(data);
  auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
  ImageResponse& res = job->response;
  auto* owned = new std::vector<uint8_t>(std::move(res.bytes));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::vector<uint8_t>*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, res.mime.c_str());
  webkit_uri_scheme_response_set_status(response, guint(res.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", res.mime.c_str());
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  soup_message_headers_replace(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_replace(headers, "Access-Control-Allow-Origin", "lq://localhost");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
  g_object_unref(request);
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* job = new Job{static_cast<ImageScope*>(data), {}, {}, {}};
  if (auto path = image_path_from_url_path(url_path(webkit_uri_scheme_request_get_uri(request)))) job->path = *path;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  job->method = method ? method : "GET";
  GTask* task = g_task_new(nullptr, nullptr, finish, g_object_ref(request));
  g_task_set_task_data(task, job, [](gpointer p) { delete static_cast<Job*>(p); });
  g_task_run_in_thread(task, read_in_thread);
  g_object_unref(task);
}

}  // namespace

void register_image_scheme(WebKitWebContext* context, ImageScope& scope) {
  webkit_web_context_register_uri_scheme(context, kImageScheme, on_request, &scope, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kImageScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kImageScheme);
}

}  // namespace lq::fw::gtk
