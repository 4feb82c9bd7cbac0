#include "framework/gtk/gtk_image_scheme.h"

#include <gio/gunixinputstream.h>

#include <string>

#include "framework/gtk/scheme_response.h"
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
    job->response = ImageResponse{.status = 404, .mime = "text/plain", .length = 0, .body = {}};
  else
    job->response = job->scope->serve(job->path, job->method);
  g_task_return_boolean(task, TRUE);
}

void finish(GObject*, GAsyncResult* result, gpointer data) {
  g_autoptr(WebKitURISchemeRequest) request = static_cast<WebKitURISchemeRequest*>(data);  // the task's reference
  auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
  ImageResponse& res = job->response;
  // The file goes out as WebKit reads it, a piece at a time; nothing of it is
  // held here.
  const bool streamed = res.body.is_open();
  GInputStream* body = streamed ? g_unix_input_stream_new(res.body.release(), TRUE) : g_memory_input_stream_new();
  finish_scheme_request(request, res.status, res.mime, body, streamed ? gint64(res.length) : 0,
                        {{"Cache-Control", "no-store"},
                         {"X-Content-Type-Options", "nosniff"},
                         {"Access-Control-Allow-Origin", "lq://localhost"}});
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* job = new Job{static_cast<ImageScope*>(data), {}, {}, {}};
  if (auto path = image_path_from_url_path(url_path(webkit_uri_scheme_request_get_uri(request)))) job->path = *path;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  job->method = method ? method : "GET";
  g_autoptr(GTask) task = g_task_new(nullptr, nullptr, finish, g_object_ref(request));
  g_task_set_task_data(task, job, [](gpointer p) { delete static_cast<Job*>(p); });
  g_task_run_in_thread(task, read_in_thread);
}

}  // namespace

void register_image_scheme(WebKitWebContext* context, ImageScope& scope) {
  webkit_web_context_register_uri_scheme(context, kImageScheme, on_request, &scope, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kImageScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kImageScheme);
}

}  // namespace lq::fw::gtk
