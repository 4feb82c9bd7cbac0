/*
 * Runs a desktop program on GTK and WebKitGTK: builds its windows, serves their pages over a
 * private address scheme, routes page calls and carries events back. The constructor prepares the
 * web context and the operations; run() then builds the windows from inside the loop, and
 * window_destroyed ends that loop when the last one goes. Work on windows is handed to the main
 * thread through MainThread, while mu_ guards the window list, which callers may read from their
 * own thread. Window geometry gathers in window_states_ and is written out with a delay, and once
 * more after the loop.
 */
#include "framework/gtk/gtk_app.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "framework/gtk/gtk_file_dialogs.h"
#include "framework/gtk/gtk_image_scheme.h"
#include "framework/gtk/gtk_services.h"
#include "framework/gtk/gtk_window.h"
#include "framework/gtk/main_thread.h"
#include "framework/gtk/monitors.h"
#include "framework/gtk/random_token.h"
#include "framework/gtk/scheme_response.h"
#include "framework/window_grants.h"
#include "base/log_line.h"
#include "lq_version.h"

namespace lq::fw::gtk {
namespace {

constexpr const char* kScheme = "lq";

// The path of an address of our scheme exactly as spelled (percent encoding
// kept), without query or fragment.
std::string request_path(const char* uri) {
  std::string u = uri ? uri : "";
  auto start = u.find("://");
  if (start == std::string::npos) return "/";
  auto slash = u.find('/', start + 3);
  if (slash == std::string::npos) return "/";
  auto end = u.find_first_of("?#", slash);
  return u.substr(slash, end == std::string::npos ? std::string::npos : end - slash);
}

}  // namespace

GtkApp::GtkApp(AppBuilder&& builder, AppContext&& context, std::vector<std::string> argv, bool automation)
    : context_(std::move(context)),
      handler_(builder.handler()),
      setup_(builder.setup_step()),
      services_(builder.services()),
      window_state_(builder.window_state_settings()),
      argv_(std::move(argv)),
      automation_(automation),
      router_(*this),
      reply_texts_(random_token) {
  states_ = std::move(builder.states());
  menu_service_ = std::make_unique<GtkMenuService>(*this);

  context_web_ = webkit_web_context_new();
  // WebKit gets a bare `this` and no destroy notice, so the app must outlive any request made
  // through this context.
  webkit_web_context_register_uri_scheme(context_web_, kScheme, on_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_web_);
  // Pages of the scheme then count as a secure origin, and cross-origin requests to it are
  // possible.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  register_image_scheme(context_web_, image_scope());
  if (automation_) {
    webkit_web_context_set_automation_allowed(context_web_, TRUE);
    g_signal_connect(context_web_, "automation-started", G_CALLBACK(on_automation_started), this);
  }

  router_.set_permission(window_may_call);
  add_core_plugin_operations(router_);
  add_backend_operations(builder);
  set_default_icon();
}

// The icon is optional: a missing asset, another type or a decoding error leaves the default icon
// unset and startup goes on.
void GtkApp::set_default_icon() {
  if (!context_.assets) return;
  AssetResponse icon = context_.assets("/icon.png");
  if (icon.status != 200 || icon.mime != "image/png") return;
  g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) return;
  if (gdk_pixbuf_loader_write(loader, icon.bytes.data(), icon.bytes.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) gtk_window_set_default_icon(pixbuf);
  } else {
    // A loader released without being closed makes GdkPixbuf print a warning.
    gdk_pixbuf_loader_close(loader, nullptr);
  }
}

GtkApp::~GtkApp() {
  // The timer's callback holds a bare `this`, so it must not fire after the app is gone.
  if (reply_texts_timer_) g_source_remove(reply_texts_timer_);
  g_clear_object(&context_web_);
}

void GtkApp::add_backend_operations(const AppBuilder& builder) {
  // Makes the handler for both operations; `on` tells them apart. A call from a window that has
  // gone meanwhile is still resolved, with nothing noted.
  auto listen = [this](bool on) {
    return [this, on](PluginCall& c) {
      auto it = c.args.find("event");
      if (it == c.args.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        c.responder->reject("invalid args `event` for command listen: expected a non-empty string");
        return;
      }
      if (auto w = gtk_window(c.window_label)) w->page_listens(it->get<std::string>(), on);
      c.responder->resolve(nullptr);
    };
  };
  router_.add("plugin:event|listen", listen(true));
  router_.add("plugin:event|unlisten", listen(false));

  for (Service s : services_) {
    if (s == Service::Dialog) add_dialog_operations(router_, *this);
    if (s == Service::Process) add_process_operations(router_, *this);
    // The opener's operations are part of the shared set; services whose code
    // lives outside the framework (the updater) bring their own.
    for (const auto& add : builder.operations_of(s)) add(router_);
  }
}

// ---- App ----

std::vector<WindowPtr> GtkApp::windows() {
  std::lock_guard lk(mu_);
  return {windows_.begin(), windows_.end()};
}

WindowPtr GtkApp::window(const std::string& label) { return gtk_window(label); }

std::shared_ptr<GtkWindowImpl> GtkApp::gtk_window(const std::string& label) {
  std::lock_guard lk(mu_);
  for (auto& w : windows_)
    if (w->label() == label) return w;
  return nullptr;
}

// The whole build runs as one step on the main thread, so the check for a duplicate label and the
// insertion cannot interleave with another build. A refusal comes back as a null window with a
// text.
BuildResult GtkApp::build_window(const WindowSpec& spec) {
  return MainThread::call(
      [this, spec]() -> BuildResult {
        if (MainThread::is_shut_down()) return {nullptr, "the event loop has ended"};
        if (spec.label.empty()) return {nullptr, "a window label must not be empty"};
        if (gtk_window(spec.label)) return {nullptr, "a window with label `" + spec.label + "` already exists"};
        auto w = std::make_shared<GtkWindowImpl>(*this, spec);
        {
          std::lock_guard lk(mu_);
          // Listed before build(), so that a lookup by label already finds the window while it is
          // being built, and with mu_ released again by then.
          windows_.push_back(w);
        }
        w->build();
        menu_service_->window_built(*w);
        if (window_state_.keeps(spec.label) && std::find(services_.begin(), services_.end(), Service::WindowState) !=
                                                     services_.end())
          restore_window_state(*w);
        // Shown last, with menu and saved geometry in place, so the window does not appear first
        // at its default size and then jump.
        if (spec.visible) gtk_widget_show(GTK_WIDGET(w->gtk_window()));
        return {w, {}};
      },
      BuildResult{nullptr, "the event loop has ended"});
}

// Yields nullopt both without a display and, as the fallback value, once the loop has ended.
std::optional<std::vector<Monitor>> GtkApp::available_monitors() {
  return MainThread::call(
      []() -> std::optional<std::vector<Monitor>> {
        GdkDisplay* display = gdk_display_get_default();
        if (!display) return std::nullopt;
        return all_monitors(display);
      },
      std::optional<std::vector<Monitor>>());
}

// True means queued, not delivered. The window list is read when the posted step runs, so a window
// opened in between gets the event and one closed in between does not.
bool GtkApp::emit_all(const std::string& event, const Json& payload) {
  if (MainThread::is_shut_down()) return false;
  MainThread::post([this, event, payload] {
    for (auto& w : windows()) std::static_pointer_cast<GtkWindowImpl>(w)->deliver_event(event, payload, false);
  });
  return true;
}

bool GtkApp::emit_to(const std::string& label, const std::string& event, const Json& payload) {
  // Looked up here for the answer to the caller and again in the posted step, because the window
  // can go in between; the event is then dropped silently.
  if (MainThread::is_shut_down() || !gtk_window(label)) return false;
  MainThread::post([this, label, event, payload] {
    if (auto w = gtk_window(label)) w->deliver_event(event, payload, true);
  });
  return true;
}

bool GtkApp::emit_to_with_receipt(const std::string& label, const std::string& event, const Json& payload,
                                  EventReceipt receipt) {
  // On this early false the receipt is not called; the return value is the answer.
  if (MainThread::is_shut_down() || !gtk_window(label)) return false;
  MainThread::post([this, label, event, payload, receipt = std::move(receipt)]() mutable {
    if (auto w = gtk_window(label))
      w->deliver_event(event, payload, true, std::move(receipt));
    else
      receipt(false);
  });
  return true;
}

void GtkApp::post_to_main(std::function<void()> fn) { MainThread::post(std::move(fn)); }

bool GtkApp::on_main_thread() const { return MainThread::is_current(); }

// A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask. With HOME=/home/u
// and the identifier my.app the result is /home/u/.config/my.app. The directory is only named
// here, not created.
std::optional<std::filesystem::path> GtkApp::app_data_dir() const {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && g_path_is_absolute(xdg))
    return std::filesystem::path(xdg) / context_.identifier;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config" / context_.identifier;
  const char* home = g_get_home_dir();
  if (home && *home) return std::filesystem::path(home) / ".config" / context_.identifier;
  return std::nullopt;
}

// ---- page calls ----

void GtkApp::handle_page_call(GtkWindowImpl&, InvokeRequest&& req) {
  if (!first_call_seen_) {
    first_call_seen_ = true;
    // For bench/startup: when the first page call reached the host.
    if (std::getenv("LQ_BENCH_STARTUP")) {
      timespec ts{};
      clock_gettime(CLOCK_MONOTONIC, &ts);
      lq::log_line("first page call at monotonic " + std::to_string(int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec) + " ns");
    }
  }
  if (req.cmd.rfind("plugin:", 0) == 0) {
    router_.route(std::move(req));
    return;
  }
  // Name and responder are copied first, since req is moved into the handler and both are still
  // needed for the error answers.
  std::string cmd = req.cmd;
  ResponderPtr responder = req.responder;
  bool known = false;
  try {
    known = handler_ && handler_(*this, std::move(req));
  } catch (const std::exception& e) {
    lq::log_line("command " + cmd + " failed: " + e.what());
    // The page learns only the kind; the exception's text goes to the log.
    responder->reject(Json{{"kind", "Unknown"}});
    return;
  }
  if (!known) responder->reject("Command " + cmd + " not found");
}

void GtkApp::window_destroyed(GtkWindowImpl& window) {
  // Done while the label can still be read: the erase below may drop the last reference to the
  // window.
  reply_texts_.drop_window(window.label());
  {
    std::lock_guard lk(mu_);
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [&](auto& w) { return w.get() == &window; }),
                   windows_.end());
  }
  bool last;
  {
    std::lock_guard lk(mu_);
    last = windows_.empty();
  }
  if (last) {
    // Written before the loop is told to quit, from the states recorded while the windows were on
    // screen.
    save_window_state_now();
    gtk_main_quit();
  }
}

// ---- file dialogs ----

void GtkApp::show_file_dialog(const std::string& window_label, FileDialogRequest request, FileDialogDone done) {
  post_to_main([this, window_label, request = std::move(request), done = std::move(done)]() mutable {
    // The owner is looked up when the dialog is about to open. If it is gone or no longer alive,
    // the dialog opens without a parent rather than failing.
    auto owner = gtk_window(window_label);
    show_open_dialog(owner && owner->alive() ? owner->gtk_window() : nullptr, std::move(request), std::move(done));
  });
}

// ---- the app scheme ----

void GtkApp::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) { static_cast<GtkApp*>(self)->serve(request); }

// Held reply texts are tried first, then the program's assets. An exception from the asset source
// becomes a 500 here, because it must not unwind through WebKit's C code; without a source the
// answer is 404.
void GtkApp::serve(WebKitURISchemeRequest* request) {
  std::string path = request_path(webkit_uri_scheme_request_get_uri(request));
  if (path.starts_with(kReplyTextPath)) return serve_reply_text(request, path);
  AssetResponse res;
  if (context_.assets) {
    try {
      res = context_.assets(path);
    } catch (const std::exception& e) {
      lq::log_line("serving " + path + " failed: " + e.what());
      res = {500, "text/plain", {}};
    }
  } else {
    res = {404, "text/plain", {}};
  }
  finish_scheme_request(request, res.status, res.mime.empty() ? "application/octet-stream" : res.mime,
                        std::move(res.bytes));
}

// ---- long reply texts ----

Json GtkApp::hold_reply_texts(const std::string& window, Json& value) {
  Json where = reply_texts_.hold_long_texts(window, value);
  // A text the page never asks for goes when its time is up.
  if (!where.empty() && !reply_texts_timer_) {
    reply_texts_timer_ = g_timeout_add_seconds(
        15,
        [](gpointer self) -> gboolean {
          auto* app = static_cast<GtkApp*>(self);
          if (app->reply_texts_.drop_expired()) return G_SOURCE_CONTINUE;
          // Zeroed as the source ends, so the next held text starts a new timer and the destructor
          // does not remove a source that no longer exists.
          app->reply_texts_timer_ = 0;
          return G_SOURCE_REMOVE;
        },
        this);
  }
  return where;
}

// A part of a held text goes only to the page of the window it was held for:
// the web view that asks must be that window's.
void GtkApp::serve_reply_text(WebKitURISchemeRequest* request, const std::string& path) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  std::string label;
  {
    std::lock_guard lk(mu_);
    for (auto& w : windows_)
      if (w->web_view() == view) label = w->label();
  }
  // The label comes from the asking view, not from the address, so the path alone is not enough: a
  // view outside the list, or a part that take() does not yield for this label, ends in the same
  // 404.
  std::optional<ReplyTextPart> part = label.empty() ? std::nullopt : reply_texts_.take(path, label);
  if (!part) {
    finish_scheme_request(request, 404, "text/plain", std::vector<uint8_t>{}, {{"Cache-Control", "no-store"}});
    return;
  }
  static constexpr char kBom[] = "\xEF\xBB\xBF";
  // The bytes are served without a copy. This heap-held shared_ptr keeps the string alive until
  // GLib frees the GBytes, whose free function deletes it.
  auto* keep = new std::shared_ptr<const std::string>(std::move(part->text));
  g_autoptr(GBytes) text = g_bytes_new_with_free_func(
      (*keep)->data() + part->offset, part->size,
      [](gpointer p) { delete static_cast<std::shared_ptr<const std::string>*>(p); }, keep);
  // Decoding as UTF-8 in a page drops one leading byte order mark. A part that begins with one
  // therefore gets another in front, and its own survives; for other parts the mark has length 0.
  g_autoptr(GBytes) mark = g_bytes_new_static(kBom, part->starts_with_bom ? 3 : 0);
  finish_scheme_request(request, 200, "text/plain; charset=utf-8", {mark, text},
                        {{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});
}

// ---- automation (only when the driver started us) ----

void GtkApp::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* self = static_cast<GtkApp*>(data);
  g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
  webkit_application_info_set_name(info, self->context_.product_name.c_str());
  webkit_application_info_set_version(info, LQ_VERSION_MAJOR, LQ_VERSION_MINOR, LQ_VERSION_PATCH);
  webkit_automation_session_set_application_info(session, info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), self);
}

WebKitWebView* GtkApp::on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  auto* self = static_cast<GtkApp*>(data);
  // The driver gets the window the program already shows.
  auto w = self->gtk_window("main");
  // Without a window labelled "main" the first in the list serves, and with no window at all the
  // request gets null.
  if (!w) {
    auto all = self->windows();
    if (all.empty()) return nullptr;
    w = std::static_pointer_cast<GtkWindowImpl>(all.front());
  }
  return w->web_view();
}

// ---- window state ----

void GtkApp::restore_window_state(GtkWindowImpl& window) {
  auto dir = app_data_dir();
  if (!dir) return;
  if (!window_states_loaded_) {
    window_states_ = read_window_state(*dir / window_state_.file_name);
    window_states_loaded_ = true;
  }
  auto it = window_states_.find(window.label());
  if (it == window_states_.end()) return;
  const WindowStateRecord& r = it->second;
  GtkWindow* w = window.gtk_window();
  // Records hold physical pixels while GTK takes logical ones: a saved width of 1600 at scale 2 is
  // set as 800.
  int scale = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(w)));
  gtk_window_set_decorated(w, r.decorated);
  if (r.width > 0 && r.height > 0) gtk_window_set_default_size(w, int(r.width / scale), int(r.height / scale));
  gtk_window_move(w, r.x / scale, r.y / scale);
  // Maximized after the normal size and place are set, so these remain what the window returns to.
  if (r.maximized) gtk_window_maximize(w);
  // Full screen is never restored.
}

void GtkApp::window_geometry_changed(GtkWindowImpl& window) {
  if (std::find(services_.begin(), services_.end(), Service::WindowState) == services_.end()) return;
  if (!window.alive() || !window_state_.keeps(window.label())) return;
  // Only a window on screen has a size and place worth keeping: once GTK has
  // hidden it (on its way to being destroyed, for one) it reads as the
  // default size at (0, 0). The last state seen while mapped stands.
  if (!gtk_widget_get_mapped(GTK_WIDGET(window.gtk_window()))) return;
  save_window_state(window);
}

// Updates the record of one window in memory and sees to it that a write follows.
void GtkApp::save_window_state(GtkWindowImpl& window) {
  auto g = window.geometry_now();
  if (!g) return;
  WindowStateRecord r;
  auto old = window_states_.find(window.label());
  if (g->maximized || g->fullscreen) {
    // Keep the normal size and place for when the window comes back.
    if (old != window_states_.end()) r = old->second;
    r.maximized = g->maximized;
    r.fullscreen = g->fullscreen;
    r.prev_x = window.position_before_maximize().x;
    r.prev_y = window.position_before_maximize().y;
  } else {
    r.width = g->inner.width;
    r.height = g->inner.height;
    r.x = g->position.x;
    r.y = g->position.y;
    r.prev_x = g->position.x;
    r.prev_y = g->position.y;
    r.maximized = false;
    r.fullscreen = false;
  }
  r.visible = g->visible;
  r.decorated = g->decorated;
  // A window first seen maximized has no normal size to keep yet, so nothing is recorded for it.
  if (r.width == 0 || r.height == 0) return;
  window_states_[window.label()] = r;
  // Keeps a later restore_window_state from replacing these records with the file's contents.
  window_states_loaded_ = true;
  // Write at most twice a second while the user drags the window about.
  if (!window_state_timer_) {
    window_state_timer_ = g_timeout_add(
        500,
        [](gpointer self) -> gboolean {
          auto* app = static_cast<GtkApp*>(self);
          // Cleared first, or save_window_state_now would remove the very source that is now
          // running.
          app->window_state_timer_ = 0;
          app->save_window_state_now();
          return G_SOURCE_REMOVE;
        },
        this);
  }
}

// Writes at once and cancels a pending delayed write. With no records it leaves an existing file
// alone, and a failed write is only logged.
void GtkApp::save_window_state_now() {
  if (window_state_timer_) {
    g_source_remove(window_state_timer_);
    window_state_timer_ = 0;
  }
  if (window_states_.empty()) return;
  auto dir = app_data_dir();
  if (!dir) return;
  std::string err = write_window_state(*dir / window_state_.file_name, window_states_);
  if (!err.empty()) lq::log_line("could not write the window state: " + err);
}

// ---- the loop ----

int GtkApp::run(RunCallback callback) {
  callback_ = std::move(callback);
  // Posted ahead of gtk_main(), so that windows and setup run inside the loop and gtk_main_quit()
  // has a loop to end.
  MainThread::post([this] {
    for (const auto& spec : context_.windows) {
      auto built = build_window(spec);
      if (!built) {
        std::fprintf(stderr, "Failed to setup app: %s\n", built.error.c_str());
        // The remaining windows, the setup step and the Ready event are skipped, and run() returns
        // 101 after its usual ending.
        exit_status_ = 101;
        gtk_main_quit();
        return;
      }
    }
    if (setup_) {
      std::string err;
      try {
        err = setup_(*this);
      } catch (const std::exception& e) {
        err = e.what();
      }
      if (!err.empty()) {
        std::fprintf(stderr, "Failed to setup app: error encountered during setup hook: %s\n", err.c_str());
        // _Exit skips destructors and the steps after the loop, and need not flush streams, hence
        // the flush.
        std::fflush(stderr);
        std::_Exit(101);
      }
    }
    if (callback_) callback_(*this, RunEvent::Ready);
  });
  gtk_main();
  MainThread::shut_down();
  save_window_state_now();
  if (callback_) callback_(*this, RunEvent::Exit);
  if (restart_) restart_process(argv_);
  return exit_status_;
}

void GtkApp::exit_all(bool restart) {
  // Once wanted, a restart stays wanted, even if a later call passes false.
  restart_ = restart_ || restart;
  // Saved before the windows are destroyed, while their last recorded states are at hand.
  save_window_state_now();
  for (auto& w : windows()) w->destroy();
  std::lock_guard lk(mu_);
  // With no window to begin with, no window_destroyed would come to end the loop.
  if (windows_.empty()) gtk_main_quit();
}

// Asks the windows to close instead of destroying them. The restart happens in run() after the
// loop has ended; if a window stays open, restart_ remains set until then.
void GtkApp::restart_after_windows_close() {
  restart_ = true;
  for (auto& w : windows()) w->close();
}

}  // namespace lq::fw::gtk
