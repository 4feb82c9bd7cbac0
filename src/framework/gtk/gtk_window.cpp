/*
 * Runs one GTK window around a WebKit view and carries calls, answers and events between its page
 * and the program. Commands and queries hop to the main thread, where the GTK signals arrive too,
 * and do nothing unless alive_ is set; build() sets it and the destroy signal clears it. A page's
 * message is checked against the window's key and address, then passed to the app with a responder
 * that answers it once. Events for the page run as script if it listens, and targeted ones
 * otherwise wait in a queue. The dark setting is shared by the whole process.
 */
#include "framework/gtk/gtk_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <utility>

#include "framework/gtk/event_receipt.h"
#include "framework/gtk/gtk_app.h"
#include "framework/gtk/jsc_convert.h"
#include "framework/gtk/main_thread.h"
#include "framework/gtk/monitors.h"
#include "framework/gtk/page_script.h"
#include "framework/gtk/random_token.h"
#include "base/log_line.h"
#include "framework/navigation_policy.h"

namespace lq::fw::gtk {
namespace {

// Page events the framework itself sends to a window's page.
constexpr const char* kCloseRequestedEvent = "lq://close-requested";
// Sizes and positions are sent untargeted, so a page that is not listening misses them instead of
// finding stale ones in its queue.
constexpr const char* kResizedEvent = "lq://resized";
constexpr const char* kMovedEvent = "lq://moved";
// Carries four payloads told apart by "type": enter, over, drop and leave. A leave has neither
// paths nor position.
constexpr const char* kDragDropEvent = "lq://drag-drop";

// Keeps a page's pending call until it is answered. The answer may come from
// any thread; it is handed to the page on the main thread, or dropped when
// the window is gone by then.
class GtkResponder : public Responder {
 public:
  // Takes its own references on the reply and the context, since the message handler returns
  // before the answer may come. The window is held weakly, so that a pending call does not keep a
  // closed window's object in memory.
  GtkResponder(std::weak_ptr<GtkWindowImpl> window, WebKitScriptMessageReply* reply, JSCContext* ctx)
      : window_(std::move(window)),
        reply_(webkit_script_message_reply_ref(reply)),
        ctx_(JSC_CONTEXT(g_object_ref(ctx))) {}

  // Gives the references back when the call was never answered. After an answer reply_ is null,
  // because the delivery has taken over the release.
  ~GtkResponder() override {
    if (!reply_) return;
    // Copied to locals because the posted task runs after this object is gone.
    auto* reply = reply_;
    auto* ctx = ctx_;
    if (MainThread::is_current())
      release(reply, ctx);
    else
      MainThread::post([reply, ctx] { release(reply, ctx); });
  }

  void resolve(Json value) override { answer(true, std::move(value)); }
  void reject(Json error) override { answer(false, std::move(error)); }

 private:
  void answer(bool ok, Json value) {
    // The atomic exchange lets the first answer through, whichever thread it comes from; a later
    // resolve or reject does nothing.
    if (answered_.exchange(true)) return;
    auto* reply = reply_;
    auto* ctx = ctx_;
    // Ownership moves to the delivery below. The destructor must find null here, or the same
    // references would be given back twice.
    reply_ = nullptr;
    ctx_ = nullptr;
    auto deliver = [window = window_, reply, ctx, ok, value = std::move(value)]() mutable {
      // Looked up when the delivery runs, not when the answer was given, as the window may have
      // closed between the two.
      auto w = window.lock();
      if (w && w->alive()) {
        g_autoptr(JSCValue) envelope = jsc_value_new_object(ctx, nullptr, nullptr);
        g_autoptr(JSCValue) flag = jsc_value_new_boolean(ctx, ok);
        // Long texts first leave the reply; the page fetches them.
        Json texts = ok ? w->hold_reply_texts(value) : Json::array();
        // Must follow hold_reply_texts, which takes the value by reference and may change it, so
        // that the text made here matches what is left in the reply.
        std::optional<std::string> text = ok ? json_text_reply(value) : std::nullopt;
        g_autoptr(JSCValue) payload = text ? json_to_jsc(ctx, Json(std::move(*text))) : json_to_jsc(ctx, value);
        jsc_value_object_set_property(envelope, "ok", flag);
        // The key tells the page which form it got: {ok: false, error: …}, {ok: true, json: …}
        // when json_text_reply made a text, or else {ok: true, value: …}.
        jsc_value_object_set_property(envelope, !ok ? "error" : text ? "json" : "value", payload);
        if (!texts.empty()) {
          g_autoptr(JSCValue) where = json_to_jsc(ctx, texts);
          jsc_value_object_set_property(envelope, "texts", where);
        }
        webkit_script_message_reply_return_value(reply, envelope);
      }
      // Done whether or not the window was still there, so a dropped answer does not leak its
      // references.
      release(reply, ctx);
    };
    if (MainThread::is_current())
      deliver();
    else
      MainThread::post(std::move(deliver));
  }

  // The references the responder holds until the page is answered; given
  // back on the main thread.
  static void release(WebKitScriptMessageReply* reply, JSCContext* ctx) {
    webkit_script_message_reply_unref(reply);
    g_object_unref(ctx);
  }

  std::weak_ptr<GtkWindowImpl> window_;
  // Both pointers are owned references, and are null once answer() has handed them to the
  // delivery.
  WebKitScriptMessageReply* reply_;
  JSCContext* ctx_;
  std::atomic<bool> answered_{false};
};

// Converts nothing: a property of another type counts as missing, so {cmd: 5} has no command
// rather than the command "5".
std::optional<std::string> string_property(JSCValue* obj, const char* name) {
  g_autoptr(JSCValue) v = jsc_value_object_get_property(obj, name);
  if (!v || !jsc_value_is_string(v)) return std::nullopt;
  g_autofree char* s = jsc_value_to_string(v);
  if (!s) return std::nullopt;
  return std::string(s);
}

// Tells an absent property from one of the wrong type. on_script_message gives absent args a
// default but refuses args that are, say, a number.
bool is_undefined_property(JSCValue* obj, const char* name) {
  g_autoptr(JSCValue) v = jsc_value_object_get_property(obj, name);
  return !v || jsc_value_is_undefined(v);
}

// GTK's dark variant is one setting for the process; the theme is one
// preference for every window, so they agree. "System" is the value the
// desktop gave the process at start.
bool prefer_dark(std::optional<NativeTheme> theme) {
  // Read once and kept, because apply_look writes this very setting. It calls this function before
  // its first write, so the value kept is not the program's own choice; reading again later would
  // return that choice as if it were the desktop's.
  static const bool system_dark = [] {
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return dark != FALSE;
  }();
  return theme ? *theme == NativeTheme::Dark : system_dark;
}

// What the webview shows before its page paints: the background of the
// pages' light or dark palette, so a dark window never flashes white.
GdkRGBA page_background(bool dark) {
  // GdkRGBA takes channels from 0 to 1, so 0x1a of 255 becomes about 0.102.
  return dark ? GdkRGBA{0x1a / 255.0, 0x1a / 255.0, 0x1c / 255.0, 1.0} : GdkRGBA{1.0, 1.0, 1.0, 1.0};
}

}  // namespace

// Creates no widgets. They come from build(), which has to run before the window can be used.
GtkWindowImpl::GtkWindowImpl(GtkApp& app, WindowSpec spec) : app_(app), spec_(std::move(spec)) {}

GtkWindowImpl::~GtkWindowImpl() = default;

// Physical pixels for each GTK unit. It is never below 1, and is 1 without a window, so callers
// can divide by it.
int GtkWindowImpl::scale() const { return window_ ? std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window_))) : 1; }

// GTK counts in logical units while callers get physical pixels: at scale 2, (100, 50) becomes
// (200, 100).
PhysicalPosition GtkWindowImpl::to_physical(int x, int y) const { return {x * scale(), y * scale()}; }

// In logical units. With a native window this includes the window manager's decorations; before
// the window is realized there is none, and GTK's own position and size stand in, which leave the
// decorations out.
GdkRectangle GtkWindowImpl::frame() const {
  GdkRectangle r{};
  if (GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window_))) {
    gdk_window_get_frame_extents(gw, &r);
  } else {
    gtk_window_get_position(window_, &r.x, &r.y);
    gtk_window_get_size(window_, &r.width, &r.height);
  }
  return r;
}

void GtkWindowImpl::pin_size(int width, int height) {
  // Resizable for GTK, so that it takes the size given, with the window manager held to it.
  gtk_window_set_resizable(window_, TRUE);
  // An equal minimum and maximum leave the window manager one allowed size. A window made fixed
  // through GTK's own flag would take the size its content asks for instead.
  GdkGeometry hints{};
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

// Has to run on the main thread. The order matters: the bridge script and the message handler are
// in place before the view exists, the signals are connected before the load begins, and alive_ is
// set just before it.
void GtkWindowImpl::build() {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, spec_.title.c_str());
  // Rounded to whole units and held to at least 1: 799.6 becomes 800, and 0.3 becomes 1 rather
  // than 0.
  gtk_window_set_default_size(window_, std::max(1, int(std::lround(spec_.width))),
                              std::max(1, int(std::lround(spec_.height))));
  if (!spec_.resizable) {
    pin_size(std::max(1, int(std::lround(spec_.width))), std::max(1, int(std::lround(spec_.height))));
  } else if (spec_.min_width || spec_.min_height) {
    GdkGeometry hints{};
    // When just one of the two minimums is given, the other becomes 0 and so sets no limit.
    hints.min_width = int(std::lround(spec_.min_width.value_or(0)));
    hints.min_height = int(std::lround(spec_.min_height.value_or(0)));
    gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_decorated(window_, spec_.decorations);
  gtk_window_set_keep_above(window_, spec_.always_on_top);
  gtk_window_set_skip_taskbar_hint(window_, spec_.skip_taskbar);
  gtk_window_set_focus_on_map(window_, spec_.focus);
  if (spec_.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  // Used only when both coordinates are given. Floor keeps the direction of rounding the same on
  // both sides of zero: -0.5 becomes -1, and 0.5 becomes 0.
  if (spec_.x && spec_.y) gtk_window_move(window_, int(std::floor(*spec_.x)), int(std::floor(*spec_.y)));

  box_ = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(box_));

  ucm_ = webkit_user_content_manager_new();
  // Made anew for each window and written into its start script, which on_script_message later
  // relies on to recognise the page. The script goes into the top frame alone, which is why frames
  // inside the page do not have the key. It runs at document start, before the page's own scripts
  // need the bridge.
  bridge_key_ = random_token();
  g_autoptr(WebKitUserScript) script =
      webkit_user_script_new(page_start_script(spec_.label, app_.name(), app_.version(), bridge_key_).c_str(),
                             WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                             nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm_, script);
  // Connected before the name is registered, so that no message can arrive while nobody handles
  // it.
  g_signal_connect(ucm_, "script-message-with-reply-received::lq", G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm_, "lq", nullptr);

  // A related view runs in the web process of the other window's view; its own content
  // manager keeps its own bridge.
  std::shared_ptr<GtkWindowImpl> sharing = spec_.share_process_with ? app_.gtk_window(*spec_.share_process_with) : nullptr;
  // If the other window is unknown or already closed this stays null, and the view is created
  // without a related one.
  WebKitWebView* related = sharing && sharing->alive_ ? sharing->web_view() : nullptr;
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app_.web_context(), "user-content-manager",
                                       ucm_, "is-controlled-by-automation", app_.automation(), "related-view", related,
                                       nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, app_.automation());
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  gtk_box_pack_end(box_, GTK_WIDGET(view_), TRUE, TRUE, 0);
  // Comes before the load, so that the view already has its background when it is first seen.
  show_first_look();

  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key_press), this);
  // Releases take the same path as presses, so the page sees both halves of a key stroke.
  g_signal_connect(window_, "key-release-event", G_CALLBACK(on_key_press), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_change), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_change), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  g_signal_connect(view_, "close", G_CALLBACK(on_view_close), this);
  g_signal_connect(view_, "context-menu", G_CALLBACK(on_context_menu), this);
  g_signal_connect(view_, "drag-motion", G_CALLBACK(on_drag_motion), this);
  g_signal_connect(view_, "drag-leave", G_CALLBACK(on_drag_leave), this);
  g_signal_connect(view_, "drag-drop", G_CALLBACK(on_drag_drop), this);
  g_signal_connect(view_, "drag-data-received", G_CALLBACK(on_drag_data_received), this);
  // Files from other programs may land anywhere on the page.
  gtk_drag_dest_add_uri_targets(GTK_WIDGET(view_));

  alive_ = true;
  page_url_ = "lq://localhost/" + (spec_.url.empty() ? std::string("index.html") : spec_.url);
  webkit_web_view_load_uri(view_, page_url_.c_str());
  // The view and the box are shown here but the toplevel is not; it stays hidden until show() or
  // another call presents it.
  gtk_widget_show(GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(box_));
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

// ---- queries and commands (any thread) ----

// Each runs its body on the main thread while the window is alive, and
// answers nothing (false, no value) once the window is gone or the main loop
// has ended. The window is kept for the length of the call.
template <class Body, class Answer>
Answer GtkWindowImpl::while_alive(Body body) {
  // Bodies capture a bare `this`, which the shared pointer beside them keeps valid. on_destroy
  // clears alive_ on this same thread, so the state cannot change between the check and the start
  // of the body. The empty Answer is false for a bool and no value for an optional.
  return MainThread::call(
      [self = shared_from_this(), body = std::move(body)]() -> Answer {
        if (!self->alive_) return Answer{};
        return body();
      },
      Answer{});
}

// Reads everything in one visit to the main thread, so that the values belong to the same moment.
// The maximized and fullscreen flags come from the last window-state event and can trail a request
// just made.
std::optional<GtkWindowImpl::Geometry> GtkWindowImpl::geometry_now() {
  return while_alive([this]() -> std::optional<Geometry> {
    Geometry g;
    int w = 0, h = 0, x = 0, y = 0;
    gtk_window_get_size(window_, &w, &h);
    gtk_window_get_position(window_, &x, &y);
    // Clamped before the conversion, as a negative number would turn into a huge unsigned one. A
    // content area of 800 by 600 at scale 2 is reported as 1600 by 1200.
    g.inner = {uint32_t(std::max(0, w * scale())), uint32_t(std::max(0, h * scale()))};
    g.position = to_physical(x, y);
    g.maximized = maximized_;
    g.fullscreen = fullscreen_;
    g.visible = gtk_widget_get_visible(GTK_WIDGET(window_));
    g.decorated = gtk_window_get_decorated(window_);
    return g;
  });
}

// The corner of the frame, decorations included, where geometry_now reports the position GTK keeps
// for the window.
std::optional<PhysicalPosition> GtkWindowImpl::outer_position() {
  return while_alive([this]() -> std::optional<PhysicalPosition> {
    const GdkRectangle r = frame();
    return to_physical(r.x, r.y);
  });
}

std::optional<PhysicalSize> GtkWindowImpl::outer_size() {
  return while_alive([this]() -> std::optional<PhysicalSize> {
    const GdkRectangle r = frame();
    return PhysicalSize{uint32_t(std::max(0, r.width * scale())), uint32_t(std::max(0, r.height * scale()))};
  });
}

std::optional<PhysicalSize> GtkWindowImpl::inner_size() {
  return while_alive([this]() -> std::optional<PhysicalSize> {
    int w = 0, h = 0;
    gtk_window_get_size(window_, &w, &h);
    return PhysicalSize{uint32_t(std::max(0, w * scale())), uint32_t(std::max(0, h * scale()))};
  });
}

std::optional<Monitor> GtkWindowImpl::current_monitor() {
  return while_alive([this]() -> std::optional<Monitor> {
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window_));
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    // A window that has not been realized has no native window, and therefore no monitor to
    // report.
    if (!gw || !display) return std::nullopt;
    GdkMonitor* m = gdk_display_get_monitor_at_window(display, gw);
    if (!m) return std::nullopt;
    return monitor_from_gdk(display, m);
  });
}

std::optional<double> GtkWindowImpl::scale_factor() {
  return while_alive([this]() -> std::optional<double> {
    return double(scale());
  });
}

bool GtkWindowImpl::set_position(PhysicalPosition p) {
  return while_alive([this, p] {
    int s = scale();
    // Stamped before the move is asked for, so that the configure event answering it cannot carry
    // an earlier time. placed_now compares the two.
    placement_asked_us_ = g_get_monotonic_time();
    // Divided as a real number and then floored: at scale 2, -3 becomes -2, where integer division
    // would give -1 and shift the window the other way.
    gtk_window_move(window_, int(std::floor(double(p.x) / s)), int(std::floor(double(p.y) / s)));
    return true;
  });
}

bool GtkWindowImpl::placed_now() const {
  // A window that is not mapped has not been placed by the window manager, whatever the times say.
  if (!gtk_widget_get_mapped(GTK_WIDGET(window_))) return false;
  // The window manager answers a move or a size with the place it gave: once that has come,
  // and nothing more for a moment, the window stands where the queries say.
  constexpr gint64 kQuietUs = 80'000;
  const gint64 now = g_get_monotonic_time();
  // With a move asked at 1,000,000 µs and the last configure event at 1,020,000, this turns true
  // at 1,100,000. Each further configure event starts the 80 ms again, and without one after the
  // request the answer stays false.
  return configured_us_ >= placement_asked_us_ && now - configured_us_ >= kQuietUs;
}

// Asks placed_now in short calls and sleeps between them on the caller's thread, which leaves the
// main loop free to receive the configure events. The state is checked before the clock, so a
// timeout of zero still gets one look. False can mean a timeout, a closed window or a call from
// the main thread.
bool GtkWindowImpl::wait_until_placed(std::chrono::milliseconds timeout) {
  if (MainThread::is_current()) return false;  // the loop that brings the answer must run
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::optional<bool> placed = while_alive([this]() -> std::optional<bool> { return placed_now(); });
    if (!placed) return false;  // gone
    if (*placed) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
}

bool GtkWindowImpl::set_inner_size(PhysicalSize size) {
  return while_alive([this, size] {
    int s = scale();
    placement_asked_us_ = g_get_monotonic_time();
    // Whole logical units, with the remainder dropped: 801 pixels at scale 2 become 400. Sizes
    // smaller than one unit are raised to 1.
    const int width = std::max(1, int(size.width / s));
    const int height = std::max(1, int(size.height / s));
    // A fixed window is held by its hints, so they must move to the new size first; the old ones
    // would keep the window as it was.
    if (!spec_.resizable) pin_size(width, height);
    gtk_window_resize(window_, width, height);
    return true;
  });
}

bool GtkWindowImpl::center() {
  return while_alive([this] {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window_));
    // Tries the monitor the window is on, then the primary one, then the first in the list. A
    // window not realized yet starts at the second step, and false means that no monitor was found
    // at all.
    GdkMonitor* m = nullptr;
    if (display && gw) m = gdk_display_get_monitor_at_window(display, gw);
    if (!m && display) m = gdk_display_get_primary_monitor(display);
    if (!m && display && gdk_display_get_n_monitors(display) > 0) m = gdk_display_get_monitor(display, 0);
    if (!m) return false;
    placement_asked_us_ = g_get_monotonic_time();
    GdkRectangle wa;
    gdk_monitor_get_workarea(m, &wa);
    const GdkRectangle r = frame();
    // The area's origin is added because monitors share one coordinate space. For an area at x
    // 1920 that is 1920 wide, an 800 wide frame goes to 1920 + 560 = 2480. A frame wider than the
    // area overhangs both sides equally.
    gtk_window_move(window_, wa.x + (wa.width - r.width) / 2, wa.y + (wa.height - r.height) / 2);
    return true;
  });
}

bool GtkWindowImpl::set_focus() {
  return while_alive([this] {
    // Presenting also shows a hidden window and raises it. The view then takes the keyboard focus,
    // so that typing goes to the page.
    gtk_window_present(window_);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    return true;
  });
}

// The dark variant for the process, the page's background on the view and the
// toplevel's theme property; false when the window is not realized yet.
bool GtkWindowImpl::apply_look(const FirstLook& asked) {
  // The same theme again without a colour (the page naming its native theme) keeps the colour
  // given with it, so that a midnight window stays midnight until its page paints.
  FirstLook look = asked;
  if (look.background.empty() && look.theme == shown_look_.theme) look.background = shown_look_.background;
  // Remembered before the check for a native window, so a call that returns false still counts for
  // the next comparison of themes.
  shown_look_ = look;
  const bool dark = prefer_dark(look.theme);
  // Reaches every window of the process, while the background and the property below belong to
  // this one.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", gboolean(dark), nullptr);
  GdkRGBA background = page_background(dark);
  if (!look.background.empty()) gdk_rgba_parse(&background, look.background.c_str());
  webkit_web_view_set_background_color(view_, &background);
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window_));
  // The setting and the background are already applied at this point; false says only that the
  // toplevel's property could not be written.
  if (!gw) return false;
  GdkAtom prop = gdk_atom_intern_static_string("_GTK_THEME_VARIANT");
  // Without a theme of its own the window drops the property instead of naming a variant, which
  // leaves the choice to the window manager.
  if (!look.theme) {
    gdk_property_delete(gw, prop);
  } else {
    const char* v = *look.theme == NativeTheme::Dark ? "dark" : "light";
    // The length counts bytes without the closing null: 4 for "dark", 5 for "light".
    gdk_property_change(gw, prop, gdk_atom_intern_static_string("UTF8_STRING"), 8, GDK_PROP_MODE_REPLACE,
                        reinterpret_cast<const guchar*>(v), int(strlen(v)));
  }
  return true;
}

void GtkWindowImpl::show_first_look() {
  if (spec_.first_look) {
    // Realized first so that apply_look finds a native window and can set the theme property
    // before the window is ever shown.
    gtk_widget_realize(GTK_WIDGET(window_));
    apply_look(*spec_.first_look);
    return;
  }
  // The look the other windows have now: the dark variant is one setting for the process.
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  const GdkRGBA background = page_background(dark != FALSE);
  webkit_web_view_set_background_color(view_, &background);
}

// Passes no colour. apply_look then keeps the present one if the theme is unchanged, and otherwise
// takes the palette's.
bool GtkWindowImpl::set_theme(std::optional<NativeTheme> theme) { return set_look(FirstLook{theme, ""}); }

bool GtkWindowImpl::set_look(const FirstLook& look) {
  return while_alive([this, look] { return apply_look(look); });
}

// Only asks the window manager. fullscreen_ changes when the window-state event arrives, so
// is_fullscreen() called right after this can still give the old state.
bool GtkWindowImpl::set_fullscreen(bool on) {
  return while_alive([this, on] {
    if (on)
      gtk_window_fullscreen(window_);
    else
      gtk_window_unfullscreen(window_);
    return true;
  });
}

std::optional<bool> GtkWindowImpl::is_fullscreen() {
  return while_alive([this]() -> std::optional<bool> {
    return fullscreen_;
  });
}

bool GtkWindowImpl::set_ignore_cursor_events(bool ignore) {
  return while_alive([this, ignore] {
    // A window built hidden has no native window until it is realized.
    gtk_widget_realize(GTK_WIDGET(window_));
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window_));
    if (!gw) return false;
    // An empty input region lets clicks pass to whatever lies beneath the window. A null region is
    // different: it removes the restriction, and the whole window takes input again.
    if (ignore) {
      cairo_region_t* empty = cairo_region_create();
      gdk_window_input_shape_combine_region(gw, empty, 0, 0);
      cairo_region_destroy(empty);
    } else {
      gdk_window_input_shape_combine_region(gw, nullptr, 0, 0);
    }
    return true;
  });
}

bool GtkWindowImpl::set_title(const std::string& title) {
  return while_alive([this, title] {
    gtk_window_set_title(window_, title.c_str());
    return true;
  });
}

std::optional<std::string> GtkWindowImpl::title() {
  return while_alive([this]() -> std::optional<std::string> {
    // A missing title is answered as empty text, so that no value keeps its one meaning, that the
    // window is gone.
    const char* t = gtk_window_get_title(window_);
    return std::string(t ? t : "");
  });
}

// The request comes from the page and brings no GDK event along, so the pointer's place on the
// screen is asked of the seat. The move is begun as a drag with button 1, and false means there is
// no pointer to drag with.
bool GtkWindowImpl::start_dragging() {
  return while_alive([this] {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return false;
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(window_, 1, x, y, GDK_CURRENT_TIME);
    return true;
  });
}

bool GtkWindowImpl::show() {
  return while_alive([this] {
    gtk_widget_show(GTK_WIDGET(window_));
    return true;
  });
}

bool GtkWindowImpl::hide() {
  return while_alive([this] {
    gtk_widget_hide(GTK_WIDGET(window_));
    return true;
  });
}

std::optional<bool> GtkWindowImpl::is_focused() {
  return while_alive([this]() -> std::optional<bool> {
    return gtk_window_is_active(window_) != FALSE;
  });
}

bool GtkWindowImpl::remove_menu() {
  return while_alive([this] {
    uses_app_menu_ = false;
    bool removed = false;
    // GTK returns a fresh list here, so destroying a child while walking it does not disturb the
    // loop. The answer is true only if a menu bar was found and destroyed.
    g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(box_));
    for (GList* l = children; l; l = l->next) {
      if (GTK_IS_MENU_BAR(l->data)) {
        gtk_widget_destroy(GTK_WIDGET(l->data));
        removed = true;
      }
    }
    return removed;
  });
}

// True means that closing was asked for, not that the window closed: a listening page can still
// prevent it.
bool GtkWindowImpl::close() {
  return while_alive([this] {
    request_close();
    return true;
  });
}

// Goes straight to the widget, with no CloseRequested event and no question to the page.
bool GtkWindowImpl::destroy() {
  return while_alive([this] {
    gtk_widget_destroy(GTK_WIDGET(window_));
    return true;
  });
}

void GtkWindowImpl::on_event(WindowEventHandler handler) {
  // Handlers may be added from any thread while the main thread is firing an event.
  std::lock_guard lk(handlers_mu_);
  handlers_.push_back(std::move(handler));
}

// ---- main-thread internals ----

void GtkWindowImpl::fire(const WindowEvent& ev) {
  // Handlers are copied under the lock and called without it, so one of them may call on_event()
  // without a deadlock; what it adds gets the next event. A std::exception is logged and the
  // remaining handlers still run, because it must not travel up through GTK's C code.
  std::vector<WindowEventHandler> handlers;
  {
    std::lock_guard lk(handlers_mu_);
    handlers = handlers_;
  }
  for (auto& h : handlers) {
    try {
      h(ev);
    } catch (const std::exception& e) {
      lq::log_line("window event handler of " + spec_.label + " failed: " + e.what());
    }
  }
}

void GtkWindowImpl::request_close() {
  fire(WindowEvent(WindowEventKind::CloseRequested));
  // A handler may have destroyed the window during the event, and then window_ is no longer valid.
  if (!alive_) return;
  if (listened_.count(kCloseRequestedEvent)) {
    // The page decides: it destroys the window unless a handler prevents it.
    evaluate_event(kCloseRequestedEvent, nullptr);
    return;
  }
  // With no listener there is nobody to decide, so the window goes at once. Otherwise a page that
  // never loaded could not be closed.
  gtk_widget_destroy(GTK_WIDGET(window_));
}

// An event is run now if the page listens for it, queued if it is targeted, and otherwise dropped.
// Queueing lets an event sent to a window reach a page that is still loading.
void GtkWindowImpl::deliver_event(const std::string& event, const Json& payload, bool targeted,
                                  EventReceipt receipt) {
  if (!alive_) {
    if (receipt) receipt(false);
    return;
  }
  if (listened_.count(event)) {
    evaluate_event(event, payload, std::move(receipt));
    return;
  }
  if (!targeted) return;
  constexpr size_t kMaxQueued = 1000;
  // A page that never listens must not make the queue grow without end, so the oldest entry gives
  // way to the new one.
  if (queued_.size() >= kMaxQueued) {
    lq::log_line("dropping queued event " + queued_.front().event + " for window " + spec_.label);
    // Moved out before pop_front destroys the entry, and called only once the queue is in order
    // again. The sender learns that its event was not delivered.
    EventReceipt dropped = std::move(queued_.front().receipt);
    queued_.pop_front();
    if (dropped) dropped(false);
  }
  queued_.push_back({event, payload, std::move(receipt)});
}

void GtkWindowImpl::page_listens(const std::string& event, bool on) {
  if (!on) {
    listened_.erase(event);
    return;
  }
  listened_.insert(event);
  flush_queued(event);
}

// Splits the queue in two and keeps the order within each part: from a, b, a the event "a" sends
// both of its entries and leaves b. The rest is put back before anything is sent, so that code
// reached while sending finds a whole queue.
void GtkWindowImpl::flush_queued(const std::string& event) {
  std::deque<QueuedEvent> keep;
  std::vector<QueuedEvent> send;
  for (auto& item : queued_) {
    if (item.event == event)
      send.push_back(std::move(item));
    else
      keep.push_back(std::move(item));
  }
  queued_ = std::move(keep);
  for (auto& item : send) evaluate_event(event, item.payload, std::move(item.receipt));
}

void GtkWindowImpl::evaluate_event(const std::string& event, const Json& payload, EventReceipt receipt) {
  std::string script = "window.__lq_deliver?window.__lq_deliver(";
  // Dumping the name as JSON quotes and escapes it for the script. Invalid UTF-8 is replaced, as
  // the default handling would throw.
  script += Json(event).dump(-1, ' ', false, Json::error_handler_t::replace);
  script += ",";
  script += payload.dump(-1, ' ', false, Json::error_handler_t::replace);
  // With a receipt the script answers how many listeners ran; without, nothing.
  script += receipt ? "):0" : "):0;void 0";
  if (receipt) return evaluate_with_receipt(view_, script, std::move(receipt));
  webkit_web_view_evaluate_javascript(view_, script.data(), gssize(script.size()), nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

gboolean GtkWindowImpl::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkWindowImpl*>(self)->request_close();
  return TRUE;  // request_close destroys the window itself when nothing objects
}

void GtkWindowImpl::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  // A second destroy signal finds the work done and leaves.
  if (!self->alive_) return;
  // The app may let go of its own reference in window_destroyed, so this one keeps the object
  // whole until the function ends.
  auto keep = self->shared_from_this();
  // Cleared before any outside code is called: handlers that use the window below get empty
  // answers and cannot send to its page.
  self->alive_ = false;
  if (self->restart_timer_) g_source_remove(std::exchange(self->restart_timer_, 0));
  // These connections carry a bare pointer to this object, so they must end before it can be
  // freed. The widgets may outlast it for a while.
  g_signal_handlers_disconnect_by_data(self->window_, self);
  if (self->view_) g_signal_handlers_disconnect_by_data(self->view_, self);
  if (self->ucm_) {
    g_signal_handlers_disconnect_by_data(self->ucm_, self);
    webkit_user_content_manager_unregister_script_message_handler(self->ucm_, "lq");
    // Gives up the reference that build() got when it created the manager.
    g_clear_object(&self->ucm_);
  }
  // Taken out first, so that a receipt that calls back meets an empty queue. These events can no
  // longer reach the page, and each receipt among them is told false.
  auto untaken = std::move(self->queued_);
  self->queued_.clear();
  self->app_.window_destroyed(*self);
  self->fire(WindowEvent(WindowEventKind::Destroyed));
  for (auto& item : untaken)
    if (item.receipt) item.receipt(false);
  // Cleared last, since the app and the handlers above still receive this window and may read it.
  self->window_ = nullptr;
  self->view_ = nullptr;
  self->box_ = nullptr;
}

gboolean GtkWindowImpl::on_configure(GtkWidget*, GdkEventConfigure* ev, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  // Stamped even when neither size nor place has changed: the answer to a move to the present
  // position must satisfy placed_now too.
  self->configured_us_ = g_get_monotonic_time();
  int s = self->scale();
  // Configure events also repeat known values, so each part is compared with the last one reported
  // and only a real change is sent on.
  if (ev->width != self->last_w_ || ev->height != self->last_h_) {
    self->last_w_ = ev->width;
    self->last_h_ = ev->height;
    WindowEvent e(WindowEventKind::Resized);
    e.size = {uint32_t(std::max(0, ev->width * s)), uint32_t(std::max(0, ev->height * s))};
    self->fire(e);
    self->deliver_event(kResizedEvent, Json{{"width", e.size.width}, {"height", e.size.height}}, false);
  }
  // Asked of GTK rather than read from the event, which makes it the same position that
  // geometry_now reports.
  int x = 0, y = 0;
  gtk_window_get_position(self->window_, &x, &y);
  if (x != self->last_x_ || y != self->last_y_) {
    self->last_x_ = x;
    self->last_y_ = y;
    // Keeps the last place the window had while neither flag was set, so that a maximized or
    // fullscreen position does not overwrite it.
    if (!self->maximized_ && !self->fullscreen_) self->unmaximized_pos_ = self->to_physical(x, y);
    WindowEvent e(WindowEventKind::Moved);
    e.position = self->to_physical(x, y);
    self->fire(e);
    self->deliver_event(kMovedEvent, Json{{"x", e.position.x}, {"y", e.position.y}}, false);
  }
  self->app_.window_geometry_changed(*self);
  return FALSE;
}

gboolean GtkWindowImpl::on_window_state(GtkWidget*, GdkEventWindowState* ev, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  // new_window_state holds the full state, not just the changed bits, so both flags can be set
  // from it each time.
  self->fullscreen_ = (ev->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  self->maximized_ = (ev->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  self->app_.window_geometry_changed(*self);
  return FALSE;
}

gboolean GtkWindowImpl::on_key_press(GtkWidget* widget, GdkEventKey* ev, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  // GtkWindow runs accelerators before the focused widget. The page gets the
  // first refusal instead: a key it does not handle comes back from WebKit
  // (the propagation then answers FALSE) and goes on to the menu here. It must
  // not go on to GtkWindow's own handler: that hands it to the focused view once
  // more, which sends it to the page as a new key, which refuses it again, and so
  // on without end. Keys typed meanwhile then reach the window instead of the
  // page (a space activates the focused widget) and are lost.
  GtkWindow* window = GTK_WINDOW(widget);
  GtkWidget* focus = gtk_window_get_focus(window);
  // If the focus is outside the view, the page has no claim to the key and GTK's normal handling
  // goes on.
  if (!self->view_ || !focus || (focus != GTK_WIDGET(self->view_) && !gtk_widget_is_ancestor(focus, GTK_WIDGET(self->view_))))
    return FALSE;
  if (gtk_window_propagate_key_event(window, ev)) return TRUE;
  // A release is never tried as an accelerator, or one stroke could activate a menu item twice.
  if (ev->type == GDK_KEY_PRESS && gtk_window_activate_key(window, ev)) return TRUE;
  // GtkWindow's own handler is skipped by the TRUE below, so the key bindings it would have tried
  // are run here.
  gtk_bindings_activate_event(G_OBJECT(widget), ev);
  return TRUE;
}

gboolean GtkWindowImpl::on_focus_change(GtkWidget*, GdkEventFocus* ev, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  WindowEvent e(WindowEventKind::Focused);
  e.focused = ev->in != 0;
  self->fire(e);
  return FALSE;
}

gboolean GtkWindowImpl::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                         gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  // Requests for a new window are refused whatever their address. TRUE tells WebKit that the
  // decision has been made here.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const char* current = webkit_web_view_get_uri(self->view_);
    NavigationRequest request;
    switch (webkit_navigation_action_get_navigation_type(action)) {
      case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: request.kind = NavigationKind::LinkClicked; break;
      case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: request.kind = NavigationKind::FormSubmitted; break;
      case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: request.kind = NavigationKind::BackForward; break;
      case WEBKIT_NAVIGATION_TYPE_RELOAD: request.kind = NavigationKind::Reload; break;
      case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: request.kind = NavigationKind::FormResubmitted; break;
      default: request.kind = NavigationKind::Other; break;
    }
    // Either address can be null, for instance before the view has loaded anything; the policy
    // then sees empty text.
    request.uri = uri ? uri : "";
    request.current_uri = current ? current : "";
    // Set by load_page_again, so that the policy can tell the program's own reload from a
    // navigation the page started.
    request.host_reload = self->host_reload_;
    if (!navigation_allowed(request)) {
      // Cut to 200 bytes, since an address can carry a whole document as data.
      lq::log_line("refused navigation of window " + self->spec_.label + " to " + request.uri.substr(0, 200));
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  // Allowed navigations and the other decision types are left to WebKit's default.
  return FALSE;
}

Json GtkWindowImpl::hold_reply_texts(Json& value) { return app_.hold_reply_texts(spec_.label, value); }

void GtkWindowImpl::on_load_changed(WebKitWebView*, WebKitLoadEvent ev, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  // A new document starts with no listeners; what is queued stays queued.
  // Nor does it take the long reply texts held for the page before it.
  if (ev == WEBKIT_LOAD_STARTED) {
    // Were the old names kept, events would be sent to a document that does not listen yet,
    // instead of being queued for it.
    self->listened_.clear();
    self->app_.drop_reply_texts(self->spec_.label);
  }
  // The mark covers a single load; once the document is committed, navigations are judged as usual
  // again.
  if (ev == WEBKIT_LOAD_COMMITTED) self->host_reload_ = false;
  // For bench/open: when the first window's page finished loading.
  if (ev == WEBKIT_LOAD_FINISHED && std::getenv("LQ_BENCH_STARTUP")) {
    // Static, so the line is logged once for the process, not once for each window.
    static bool logged = false;
    if (!logged) {
      logged = true;
      timespec ts{};
      clock_gettime(CLOCK_MONOTONIC, &ts);
      lq::log_line("page load finished at monotonic " + std::to_string(int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec) +
                   " ns");
    }
  }
}

void GtkWindowImpl::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                              gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED             ? "crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory"
                                                                         : "was ended";
  // Brought back later each time it stops again in a row, and after a few
  // stops asking before it restores its documents (page_restarts.h).
  const PageRestarts::Next next = self->restarts_.page_stopped(PageRestarts::Clock::now());
  lq::log_line("the page of window " + self->spec_.label + " " + why + "; loading it again in " +
               std::to_string(next.delay.count()) + " ms" +
               (next.ask_first ? " (it stopped " + std::to_string(next.stops) + " times in a row)" : ""));
  // The listeners ended with the web process. Targeted events sent from now on wait for the
  // reloaded page.
  self->listened_.clear();
  // Replaces a reload that is still pending, so that no more than one is due at a time.
  if (self->restart_timer_) g_source_remove(self->restart_timer_);
  // What the timer needs when it fires. The weak pointer allows for the window having gone in the
  // meantime.
  struct Later {
    std::weak_ptr<GtkWindowImpl> window;
    bool ask_first;
    int stops;
  };
  // The last argument frees the Later object both after the timer has fired and when
  // g_source_remove cancels it, so neither path needs its own delete.
  self->restart_timer_ = g_timeout_add_full(
      G_PRIORITY_DEFAULT, guint(next.delay.count()),
      [](gpointer data) -> gboolean {
        auto* later = static_cast<Later*>(data);
        if (auto window = later->window.lock()) {
          // The source ends with this call, so its id is forgotten first. on_destroy would
          // otherwise try to remove a source that no longer exists.
          window->restart_timer_ = 0;
          if (window->alive_) window->load_page_again(later->ask_first, later->stops);
        }
        return G_SOURCE_REMOVE;
      },
      new Later{self->weak_from_this(), next.ask_first, next.stops}, [](gpointer data) { delete static_cast<Later*>(data); });
}

void GtkWindowImpl::load_page_again(bool ask_first, int stops) {
  // Set before the load, because on_decide_policy reads it when the load asks for permission.
  host_reload_ = true;
  // Goes back to the address the window was built with, not to wherever the page had moved since.
  // With ask_first that address is wrapped by page_stopped_url together with the count.
  const std::string url = ask_first ? page_stopped_url(page_url_, stops) : page_url_;
  webkit_web_view_load_uri(view_, url.c_str());
}

gboolean GtkWindowImpl::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
  // The pages draw their own menus; the webview's (Back, Reload, Paste, …) never shows.
  return TRUE;
}

// A page that closes its own view is not asked again: the window goes without a CloseRequested
// event.
void GtkWindowImpl::on_view_close(WebKitWebView*, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  if (self->alive_) gtk_widget_destroy(GTK_WIDGET(self->window_));
}

gboolean GtkWindowImpl::on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                          gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  // Made before the first check, so that every refusal below can answer the page. TRUE means that
  // the reply is taken care of here, now or later.
  auto responder = std::make_shared<GtkResponder>(self->weak_from_this(), reply, jsc_value_get_context(value));
  if (!jsc_value_is_object(value)) {
    lq::log_line("malformed page message from window " + self->spec_.label + ": not an object");
    responder->reject("invalid message: expected {cmd, args}");
    return TRUE;
  }
  // Only the main frame of one of the program's own pages may call: a frame
  // inside the page (which has the bridge too) has no key, and a document
  // other than ours in the main frame is refused by its address.
  const char* shown = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
  // A missing key reads as no value, which never equals the window's key, so it is refused like a
  // wrong one.
  if (string_property(value, "key") != self->bridge_key_ || !shown || !is_own_page_uri(shown)) {
    lq::log_line("refused a page message to window " + self->spec_.label + ": not from the window's own page");
    responder->reject("invalid message: not from the window's own page");
    return TRUE;
  }
  auto cmd = string_property(value, "cmd");
  auto args = string_property(value, "args");
  // Absent args mean an empty object. Args of another type leave the optional empty and are
  // refused just below.
  if (!args && is_undefined_property(value, "args")) args = "{}";
  if (!cmd || cmd->empty() || !args) {
    lq::log_line("malformed page message from window " + self->spec_.label + ": cmd and args must be strings");
    responder->reject("invalid message: expected {cmd, args}");
    return TRUE;
  }
  InvokeRequest req;
  req.cmd = std::move(*cmd);
  // Passed on as the JSON text the page sent; nothing here parses it.
  req.args_json = std::move(*args);
  req.window_label = self->spec_.label;
  // The request shares the responder, so the call can be answered after this handler has returned,
  // from any thread.
  req.responder = responder;
  self->app_.handle_page_call(*self, std::move(req));
  return TRUE;
}

// ---- files dropped on the window ----

bool GtkWindowImpl::is_file_drag(GdkDragContext* ctx) const {
  if (gtk_drag_get_source_widget(ctx) == GTK_WIDGET(view_)) return false;  // a drag inside the page
  GdkAtom uris = gdk_atom_intern_static_string("text/uri-list");
  // The source lists the formats it offers, and a URI list among them marks the drag as one of
  // files.
  for (GList* l = gdk_drag_context_list_targets(ctx); l; l = l->next)
    if (GDK_POINTER_TO_ATOM(l->data) == uris) return true;
  return false;
}

gboolean GtkWindowImpl::on_drag_motion(GtkWidget*, GdkDragContext* ctx, gint x, gint y, guint time, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  if (!self->is_file_drag(ctx)) return FALSE;
  // GTK repeats the motion signal for the whole drag. The first one counts as entering and the
  // rest as moving over, with dragging_files_ remembering which. The type text is therefore chosen
  // before the flag is set.
  WindowEvent e(self->dragging_files_ ? WindowEventKind::DragOver : WindowEventKind::DragEnter);
  e.position = self->to_physical(x, y);
  const char* type = self->dragging_files_ ? "over" : "enter";
  self->dragging_files_ = true;
  self->fire(e);
  self->deliver_event(kDragDropEvent,
                      Json{{"type", type}, {"paths", Json::array()}, {"position", {{"x", e.position.x}, {"y", e.position.y}}}},
                      false);
  // Tells the source that a drop here would be taken as a copy. The paths are still empty in this
  // event, because the data is fetched only on the drop.
  gdk_drag_status(ctx, GDK_ACTION_COPY, time);
  return TRUE;  // WebKit never sees the drag, so it can't navigate to the file
}

void GtkWindowImpl::on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  if (!self->dragging_files_) return;
  // GTK sends a leave before every drop too; report it only when no drop follows.
  std::weak_ptr<GtkWindowImpl> weak = self->weak_from_this();
  // Posting lets a drop that follows run first. on_drag_drop clears the flag, so this task then
  // finds it false and reports nothing; if it is still set, the drag really left.
  MainThread::post([weak] {
    auto w = weak.lock();
    if (!w || !w->alive_ || !w->dragging_files_) return;
    w->dragging_files_ = false;
    w->fire(WindowEvent(WindowEventKind::DragLeave));
    w->deliver_event(kDragDropEvent, Json{{"type", "leave"}}, false);
  });
}

gboolean GtkWindowImpl::on_drag_drop(GtkWidget* widget, GdkDragContext* ctx, gint, gint, guint time, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  if (!self->is_file_drag(ctx)) return FALSE;
  self->dragging_files_ = false;
  // Only asks for the data, which arrives in on_drag_data_received. The drop is reported to
  // handlers and page from there.
  gtk_drag_get_data(widget, ctx, gdk_atom_intern_static_string("text/uri-list"), time);
  return TRUE;
}

void GtkWindowImpl::on_drag_data_received(GtkWidget* widget, GdkDragContext* ctx, gint x, gint y, GtkSelectionData* sel,
                                          guint, guint time, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  if (!self->is_file_drag(ctx)) return;
  // Keeps WebKit's own handler from treating the same data as a drop of its own.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> paths;
  g_auto(GStrv) uris = gtk_selection_data_get_uris(sel);
  for (gchar** u = uris; u && *u; ++u) {
    g_autofree gchar* path = g_filename_from_uri(*u, nullptr, nullptr);
    if (path) paths.emplace_back(path);
  }
  // Reports success without asking the source to delete anything, so the files stay where they
  // are. This comes before the handlers, which could otherwise keep the source waiting.
  gtk_drag_finish(ctx, TRUE, FALSE, time);
  WindowEvent e(WindowEventKind::DragDrop);
  e.position = self->to_physical(x, y);
  e.paths = paths;
  self->fire(e);
  self->deliver_event(kDragDropEvent,
                      Json{{"type", "drop"}, {"paths", paths}, {"position", {{"x", e.position.x}, {"y", e.position.y}}}},
                      false);
}

}  // namespace lq::fw::gtk
