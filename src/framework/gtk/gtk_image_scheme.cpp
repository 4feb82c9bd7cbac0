/*
 * Answers WebKit's requests for the image scheme without reading files on the main thread.
 * on_request packs the path and method into a Job and starts a GTask; a worker lets the ImageScope
 * decide and open the file; finish then replies back on the main loop. The body is a small
 * GInputStream subclass around the opened ImageFile, so the bytes are read while WebKit consumes
 * them.
 */
#include "framework/gtk/gtk_image_scheme.h"

#include <cerrno>
#include <string>

#include "framework/gtk/scheme_response.h"
#include "framework/image_scope.h"

// The body of an image response: reads its file through ImageFile, so WebKit
// gets the file a piece at a time and never more than the response's length.
G_DECLARE_FINAL_TYPE(LqImageBody, lq_image_body, LQ, IMAGE_BODY, GInputStream)

struct _LqImageBody {
  // GObject casts between the two types rely on the parent instance being the first member.
  GInputStream parent;
  lq::fw::ImageFile* file;
};

G_DEFINE_TYPE(LqImageBody, lq_image_body, G_TYPE_INPUT_STREAM)

static gssize lq_image_body_read(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError** error) {
  long n = LQ_IMAGE_BODY(stream)->file->read_some(buffer, count);
  if (n < 0) {
    // Saved at once, because the calls that build the error may change errno.
    const int e = errno;
    g_set_error(error, G_IO_ERROR, g_io_error_from_errno(e), "could not read the image: %s", g_strerror(e));
    return -1;
  }
  return n;
}

// Gives the file up at close rather than when the last reference goes. The empty ImageFile put in
// its place keeps `file` valid for a later read and for the delete in finalize.
static gboolean lq_image_body_close(GInputStream* stream, GCancellable*, GError**) {
  auto* self = LQ_IMAGE_BODY(stream);
  delete self->file;
  self->file = new lq::fw::ImageFile();
  return TRUE;
}

static void lq_image_body_finalize(GObject* object) {
  delete LQ_IMAGE_BODY(object)->file;
  G_OBJECT_CLASS(lq_image_body_parent_class)->finalize(object);
}

static void lq_image_body_class_init(LqImageBodyClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = lq_image_body_finalize;
  G_INPUT_STREAM_CLASS(klass)->read_fn = lq_image_body_read;
  G_INPUT_STREAM_CLASS(klass)->close_fn = lq_image_body_close;
}

// Stays null until image_body_stream sets it right after creation, before anyone can read.
static void lq_image_body_init(LqImageBody* self) { self->file = nullptr; }

namespace lq::fw::gtk {
namespace {

GInputStream* image_body_stream(ImageFile file) {
  auto* stream = LQ_IMAGE_BODY(g_object_new(lq_image_body_get_type(), nullptr));
  stream->file = new ImageFile(std::move(file));
  return G_INPUT_STREAM(stream);
}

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

// One request's state. The worker fills `response` before the task returns and finish reads it
// afterwards, so the two threads never touch it at once and it needs no lock.
struct Job {
  ImageScope* scope;
  std::string path;  // empty when the address names no file
  std::string method;
  ImageResponse response;
};

// Runs on a pool thread, and several requests may be here together, so ImageScope::serve has to
// bear concurrent calls.
void read_in_thread(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<Job*>(data);
  if (job->path.empty())
    job->response = ImageResponse{.status = 404, .mime = "text/plain", .length = 0, .body = {}};
  else
    job->response = job->scope->serve(job->path, job->method);
  // Failures travel as the response's status, so the task itself always succeeds.
  g_task_return_boolean(task, TRUE);
}

void finish(GObject*, GAsyncResult* result, gpointer data) {
  g_autoptr(WebKitURISchemeRequest) request = static_cast<WebKitURISchemeRequest*>(data);  // the task's reference
  auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
  ImageResponse& res = job->response;
  // The file goes out as WebKit reads it, a piece at a time and only up to
  // the response's length; nothing of it is held here.
  const bool streamed = res.body.is_open();
  GInputStream* body = streamed ? image_body_stream(std::move(res.body)) : g_memory_input_stream_new();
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
  // The extra reference keeps the request alive until finish, which drops it. The task calls
  // finish on the main context that was current here.
  g_autoptr(GTask) task = g_task_new(nullptr, nullptr, finish, g_object_ref(request));
  // The task owns the job and deletes it after finish has run.
  g_task_set_task_data(task, job, [](gpointer p) { delete static_cast<Job*>(p); });
  g_task_run_in_thread(task, read_in_thread);
}

}  // namespace

void register_image_scheme(WebKitWebContext* context, ImageScope& scope) {
  webkit_web_context_register_uri_scheme(context, kImageScheme, on_request, &scope, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kImageScheme);
  // Pages come from another origin than the images, so CORS requests to this scheme must be
  // allowed as well as answered with the header that finish sends.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kImageScheme);
}

}  // namespace lq::fw::gtk
