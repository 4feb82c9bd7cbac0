#pragma once
// The application on GTK 3 + WebKitGTK 4.1: window registry, event delivery,
// the page bridge's routing, services and the main loop.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <mutex>
#include <vector>

#include "framework/app.h"
#include "framework/builder.h"
#include "framework/gtk/gtk_menu.h"
#include "framework/plugin_router.h"
#include "framework/reply_texts.h"
#include "framework/window_state.h"

namespace lq::fw::gtk {

class GtkWindowImpl;

class GtkApp : public App, public RunnableApp {
 public:
  GtkApp(AppBuilder&& builder, AppContext&& context, std::vector<std::string> argv, bool automation);
  ~GtkApp() override;

  // RunnableApp
  App& app() override { return *this; }
  int run(RunCallback callback) override;

  // App
  std::string name() const override { return context_.product_name; }
  std::string version() const override { return context_.version; }
  std::vector<WindowPtr> windows() override;
  WindowPtr window(const std::string& label) override;
  BuildResult build_window(const WindowSpec& spec) override;
  std::optional<std::vector<Monitor>> available_monitors() override;
  bool emit_all(const std::string& event, const Json& payload) override;
  bool emit_to(const std::string& label, const std::string& event, const Json& payload) override;
  bool emit_to_with_receipt(const std::string& label, const std::string& event, const Json& payload,
                            EventReceipt receipt) override;
  void post_to_main(std::function<void()> fn) override;
  bool on_main_thread() const override;
  std::optional<std::filesystem::path> app_data_dir() const override;
  Menu* menu() override { return menu_service_.get(); }
  void show_file_dialog(const std::string& window_label, FileDialogRequest request, FileDialogDone done) override;

  // Backend internals (main thread).
  WebKitWebContext* web_context() const { return context_web_; }
  bool automation() const { return automation_; }
  void set_args(std::vector<std::string> args) { args_ = std::move(args); }
  std::shared_ptr<GtkWindowImpl> gtk_window(const std::string& label);
  void handle_page_call(GtkWindowImpl& window, InvokeRequest&& req);
  void window_destroyed(GtkWindowImpl& window);
  // Moves the long texts out of a reply to the page of `window` (reply_texts.h)
  // and returns where they went.
  Json hold_reply_texts(const std::string& window, Json& value);
  // Lets go of the texts held for the page of `window` (it is going away).
  void drop_reply_texts(const std::string& window) { reply_texts_.drop_window(window); }
  void window_geometry_changed(GtkWindowImpl& window);
  // Ends the process: spawns it anew when `restart`, then destroys every window.
  void exit_all(bool restart);
  // Asks every window to close, as quitting does, so each page asks about its
  // own unsaved changes; the program starts anew once the last one has closed.
  // A window kept open (the user cancelled) holds the restart until it closes.
  void restart_after_windows_close();

 private:
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer self);

  void serve(WebKitURISchemeRequest* request);
  void serve_reply_text(WebKitURISchemeRequest* request, const std::string& path);
  void set_default_icon();
  void add_backend_operations(const AppBuilder& builder);
  void restore_window_state(GtkWindowImpl& window);
  void save_window_state(GtkWindowImpl& window);
  void save_window_state_now();

  AppContext context_;
  AppCommandHandler handler_;
  SetupStep setup_;
  std::vector<Service> services_;
  WindowStateSettings window_state_;
  std::vector<std::string> argv_;
  bool automation_ = false;

  WebKitWebContext* context_web_ = nullptr;
  PluginRouter router_;

  mutable std::mutex mu_;
  std::vector<std::shared_ptr<GtkWindowImpl>> windows_;

  WindowStateMap window_states_;
  bool window_states_loaded_ = false;
  guint window_state_timer_ = 0;

  ReplyTexts reply_texts_;
  guint reply_texts_timer_ = 0;

  std::unique_ptr<GtkMenuService> menu_service_;
  RunCallback callback_;
  int exit_status_ = 0;
  bool restart_ = false;
  bool first_call_seen_ = false;
};

}  // namespace lq::fw::gtk
