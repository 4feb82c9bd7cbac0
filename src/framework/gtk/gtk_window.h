#pragma once
// One GtkWindow holding a WebKitWebView: the Window interface, the page's
// bridge endpoint (calls in, replies and events out), drops and keys.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "base/json.h"
#include "framework/app.h"
#include "framework/page_restarts.h"
#include "framework/window.h"

namespace lq::fw::gtk {

class GtkApp;

class GtkWindowImpl : public Window, public std::enable_shared_from_this<GtkWindowImpl> {
 public:
  GtkWindowImpl(GtkApp& app, WindowSpec spec);
  ~GtkWindowImpl() override;

  // Builds the widgets and loads the page. Main thread only.
  void build();

  const std::string& label() const override { return spec_.label; }
  std::optional<PhysicalPosition> outer_position() override;
  std::optional<PhysicalSize> outer_size() override;
  std::optional<PhysicalSize> inner_size() override;
  std::optional<Monitor> current_monitor() override;
  std::optional<double> scale_factor() override;
  std::optional<bool> is_focused() override;
  bool set_position(PhysicalPosition p) override;
  bool set_inner_size(PhysicalSize s) override;
  bool wait_until_placed(std::chrono::milliseconds timeout) override;
  bool center() override;
  bool set_focus() override;
  bool set_theme(std::optional<NativeTheme> theme) override;
  bool set_look(const FirstLook& look) override;
  bool set_fullscreen(bool on) override;
  std::optional<bool> is_fullscreen() override;
  bool set_ignore_cursor_events(bool ignore) override;
  bool set_title(const std::string& title) override;
  std::optional<std::string> title() override;
  bool start_dragging() override;
  bool show() override;
  bool hide() override;
  bool remove_menu() override;
  bool close() override;
  bool destroy() override;
  void on_event(WindowEventHandler handler) override;

  // Main thread only from here on.
  bool alive() const { return alive_; }
  GtkWindow* gtk_window() const { return window_; }
  // The vertical box above the webview, for a menu bar.
  GtkBox* content_box() const { return box_; }
  WebKitWebView* web_view() const { return view_; }
  // Moves the long texts out of a reply to this window's page and returns
  // where they went (reply_texts.h).
  Json hold_reply_texts(Json& value);
  // False once the window has taken the application's menu bar off itself.
  bool uses_app_menu() const { return uses_app_menu_; }

  // Sends an event to the page. `targeted`: addressed to this window alone,
  // so it is kept until the page listens for it. `receipt` (targeted events
  // only) hears whether a listener of the page ran with it.
  void deliver_event(const std::string& event, const Json& payload, bool targeted, EventReceipt receipt = nullptr);
  // The page started or stopped listening for an event.
  void page_listens(const std::string& event, bool on);

  // Window state for the state file: inner size and outer position, physical.
  struct Geometry {
    PhysicalPosition position;
    PhysicalSize inner;
    bool maximized = false;
    bool fullscreen = false;
    bool visible = true;
    bool decorated = true;
  };
  // Any thread, like the queries above.
  std::optional<Geometry> geometry_now();
  PhysicalPosition position_before_maximize() const { return unmaximized_pos_; }

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState*, gpointer self);
  static gboolean on_key_press(GtkWidget*, GdkEventKey*, gpointer self);
  static gboolean on_focus_change(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static void on_view_close(WebKitWebView*, gpointer self);
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer self);
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer self);
  static gboolean on_drag_motion(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer self);
  static void on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer self);
  static gboolean on_drag_drop(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer self);
  static void on_drag_data_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*, guint, guint,
                                    gpointer self);

  // Runs `body` on the main thread while the window is alive (gtk_window.cpp).
  template <class Body, class Answer = std::invoke_result_t<Body&>>
  Answer while_alive(Body body);

  void fire(const WindowEvent& ev);
  bool apply_look(const FirstLook& look);
  void show_first_look();
  void request_close();
  void flush_queued(const std::string& event);
  void evaluate_event(const std::string& event, const Json& payload, EventReceipt receipt = nullptr);
  bool is_file_drag(GdkDragContext* ctx) const;
  PhysicalPosition to_physical(int x, int y) const;
  // The window with its frame, logical pixels: the frame's extents once it is
  // on screen, else the window's own position and size.
  GdkRectangle frame() const;
  int scale() const;
  // A window that is not resizable keeps exactly this inner size (logical pixels). GTK would
  // otherwise size it to its web view's natural size (200 x 200), whatever was asked.
  void pin_size(int width, int height);

  GtkApp& app_;
  WindowSpec spec_;
  std::atomic<bool> alive_{false};
  GtkWindow* window_ = nullptr;
  GtkBox* box_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* ucm_ = nullptr;

  std::mutex handlers_mu_;
  std::vector<WindowEventHandler> handlers_;

  // Page side of the bridge (main thread).
  // Carried by every message the window's own page posts (the start script
  // adds it in the main frame only): a message without it comes from a
  // frame inside the page and is refused.
  std::string bridge_key_;
  std::set<std::string> listened_;
  struct QueuedEvent {
    std::string event;
    Json payload;
    EventReceipt receipt;
  };
  std::deque<QueuedEvent> queued_;

  // Last known geometry, for Resized/Moved.
  int last_w_ = -1, last_h_ = -1, last_x_ = INT32_MIN, last_y_ = INT32_MIN;
  bool fullscreen_ = false;
  bool maximized_ = false;
  PhysicalPosition unmaximized_pos_;
  bool dragging_files_ = false;
  bool uses_app_menu_ = true;
  // Set while the host reloads a page whose process ended; cleared once the
  // new page commits.
  bool host_reload_ = false;
  // When the host last asked to move or size the window, and when the window
  // last heard where it stands (monotonic microseconds; main thread).
  gint64 placement_asked_us_ = 0;
  gint64 configured_us_ = 0;
  // Whether the window manager has acted on what was asked (main thread).
  bool placed_now() const;
  // The page's own address, and how its stops are answered.
  std::string page_url_;
  PageRestarts restarts_;
  guint restart_timer_ = 0;
  void load_page_again(bool ask_first, int stops);
  // The theme and background last given to the window.
  FirstLook shown_look_;
};

}  // namespace lq::fw::gtk
