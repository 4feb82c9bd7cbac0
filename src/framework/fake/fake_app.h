#pragma once
// A framework backend without a display, for tests and the command runner.
// Windows are plain records whose geometry the test sets and reads; events
// sent to pages are recorded and handed to an optional sink; the "main loop"
// is a queue that the owner drains on the thread that created the app.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "framework/app.h"
#include "framework/fake/fake_menu.h"

namespace lq::fw::fake {

class FakeApp;

// Which queries or operations of a fake window fail; all succeed by default.
struct FakeFailures {
  bool position = false;
  bool size = false;
  bool monitor = false;
  bool scale = false;
  bool set_position = false;
  bool set_size = false;
  bool center = false;
  bool destroy = false;
  bool close = false;
  bool focus = false;
  bool is_focused = false;
};

class FakeWindow : public Window {
 public:
  FakeWindow(FakeApp& app, WindowSpec spec);

  const std::string& label() const override { return spec_.label; }
  std::optional<PhysicalPosition> outer_position() override;
  std::optional<PhysicalSize> outer_size() override;
  std::optional<PhysicalSize> inner_size() override;
  std::optional<Monitor> current_monitor() override;
  std::optional<double> scale_factor() override;
  std::optional<bool> is_focused() override;
  bool set_position(PhysicalPosition p) override;
  bool set_inner_size(PhysicalSize s) override;
  bool center() override;
  bool set_focus() override;
  bool set_theme(std::optional<NativeTheme> theme) override;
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

  // Test access.
  const WindowSpec& spec() const { return spec_; }
  bool destroyed() const;
  void set_geometry(PhysicalPosition pos, PhysicalSize outer);
  void set_own_scale(std::optional<double> scale);
  FakeFailures& failures() { return failures_; }
  std::optional<NativeTheme> theme() const;
  bool focused() const;
  // What is_focused reports from now on (as if the user moved the focus).
  void set_focused(bool focused);
  bool ignores_cursor() const;
  // Shown: built visible, or shown since (show / hide).
  bool visible() const;
  int close_requests() const;
  bool has_menu() const;
  void fire(const WindowEvent& ev);

 private:
  friend class FakeApp;
  bool alive() const;

  FakeApp& app_;
  WindowSpec spec_;
  mutable std::mutex mu_;
  bool destroyed_ = false;
  PhysicalPosition pos_{};
  PhysicalSize outer_{};
  std::optional<double> own_scale_ = 1.0;
  std::optional<NativeTheme> theme_;
  bool fullscreen_ = false;
  bool focused_ = false;
  bool ignore_cursor_ = false;
  bool visible_ = true;
  int close_requests_ = 0;
  bool has_menu_ = true;
  FakeFailures failures_;
  std::vector<WindowEventHandler> handlers_;
};

struct RecordedEvent {
  std::string event;
  std::string to;  // a label, or "*" for every window
  Json payload;
};

class FakeApp : public App {
 public:
  FakeApp();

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
  std::string open_path(const std::string& path) override;
  std::string file_manager_show(const std::string& path, bool select_item) override;
  void show_file_dialog(const std::string& window_label, FileDialogRequest request, FileDialogDone done) override;
  Menu* menu() override { return &menu_; }

  // Test controls.
  FakeMenu& fake_menu() { return menu_; }
  void set_monitors(std::optional<std::vector<Monitor>> monitors);
  void set_app_data_dir(std::optional<std::filesystem::path> dir);
  void set_build_failure(std::optional<std::string> error);
  void set_args(std::vector<std::string> args) { args_ = std::move(args); }
  void set_event_sink(std::function<void(const RecordedEvent&)> sink);
  std::vector<RecordedEvent> events() const;
  // Receipts: by default a page takes every event at once. Held, they wait
  // until the test answers them for a window, as its page taking (true) or
  // not taking (false) what was sent; a window destroyed answers false.
  void hold_receipts(bool hold);
  size_t answer_receipts(const std::string& label, bool taken);

  // Desktop: every open_path ("open") and file_manager_show ("show" /
  // "select") in order; the given texts make the next calls fail.
  struct DesktopCall {
    std::string what;
    std::string path;
  };
  std::vector<DesktopCall> desktop_calls() const;
  void set_open_failure(std::string error);
  void set_file_manager_failure(std::string error);
  // Dialogs stay open until the test answers them, in the order shown.
  struct ShownDialog {
    std::string window_label;
    FileDialogRequest request;
  };
  std::vector<ShownDialog> open_dialogs() const;
  // Closes the open dialog at `index` with `path` (nullopt: cancelled).
  bool answer_dialog(size_t index, std::optional<std::string> path);
  std::shared_ptr<FakeWindow> fake_window(const std::string& label);
  // Run everything posted to the main loop so far (and what that posts).
  // Only from the thread that created the app.
  size_t run_pending();
  // Wait up to timeout for posted work, then run it; returns how many ran.
  size_t wait_and_run(std::chrono::milliseconds timeout);

 private:
  friend class FakeWindow;
  void remove_window(const std::string& label);
  std::optional<Monitor> nearest_monitor(PhysicalPosition pos, PhysicalSize size) const;

  std::thread::id main_thread_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::shared_ptr<FakeWindow>> windows_;
  std::optional<std::vector<Monitor>> monitors_;
  std::optional<std::filesystem::path> app_data_dir_;
  std::optional<std::string> build_failure_;
  std::function<void(const RecordedEvent&)> sink_;
  std::vector<RecordedEvent> events_;
  bool hold_receipts_ = false;
  std::vector<std::pair<std::string, EventReceipt>> receipts_;
  std::deque<std::function<void()>> queue_;
  std::vector<DesktopCall> desktop_calls_;
  std::string open_failure_;
  std::string file_manager_failure_;
  std::vector<std::pair<ShownDialog, FileDialogDone>> dialogs_;
  FakeMenu menu_;
};

}  // namespace lq::fw::fake
