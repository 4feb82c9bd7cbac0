#pragma once
// The application as host logic sees it: managed states, windows, events to
// pages, the main loop and the application data folder. Host code depends only
// on this interface; gtk/ implements it for real and fake/ for tests.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "framework/desktop.h"
#include "framework/geometry.h"
#include "framework/image_scope.h"
#include "framework/invoke.h"
#include "base/json.h"
#include "framework/menu.h"
#include "framework/state_registry.h"
#include "framework/window.h"
#include "lq_version.h"

namespace lq::fw {

// A window or the reason it could not be built.
struct BuildResult {
  WindowPtr window;   // null on failure
  std::string error;  // the framework's error text on failure
  explicit operator bool() const { return window != nullptr; }
};

// Handles a page call whose name does not begin with "plugin:". Runs on the
// main thread. Returns false when the command is unknown; the framework then
// rejects the call with "Command <name> not found".
using CommandHandler = std::function<bool(InvokeRequest&&)>;

// Whether a page took an event sent to it (App::emit_to_with_receipt).
using EventReceipt = std::function<void(bool taken)>;

class App {
 public:
  virtual ~App() = default;

  StateRegistry& states() { return states_; }
  template <class T>
  T& state() const {
    return states_.get<T>();
  }

  virtual std::string name() const { return "LumenQuill"; }
  virtual std::string version() const { return LQ_VERSION; }

  // All open windows, in the framework's order.
  virtual std::vector<WindowPtr> windows() = 0;
  virtual WindowPtr window(const std::string& label) = 0;
  // Build a window; a duplicate label is refused.
  virtual BuildResult build_window(const WindowSpec& spec) = 0;
  // The monitors in the order the system lists them; nullopt when unreadable.
  virtual std::optional<std::vector<Monitor>> available_monitors() = 0;

  // Events to pages. An event for a window whose page does not listen yet is
  // queued until it does. Return false when the event cannot be sent.
  virtual bool emit_all(const std::string& event, const Json& payload) = 0;
  virtual bool emit_to(const std::string& label, const std::string& event, const Json& payload) = 0;
  // As emit_to, and tells afterwards whether the page took the event:
  // receipt(true) once a listener of the page has run with it, receipt(false)
  // when the window goes or its page cannot take it first. The receipt runs
  // once, on the main thread, and only when this returns true. A backend that
  // cannot tell counts an event sent as taken.
  virtual bool emit_to_with_receipt(const std::string& label, const std::string& event, const Json& payload,
                                    EventReceipt receipt) {
    if (!emit_to(label, event, payload)) return false;
    receipt(true);
    return true;
  }

  // Run on the main loop, soon, without waiting.
  virtual void post_to_main(std::function<void()> fn) = 0;
  virtual bool on_main_thread() const = 0;

  // $XDG_CONFIG_HOME (or ~/.config) joined with the identifier; nullopt when
  // no home can be found.
  virtual std::optional<std::filesystem::path> app_data_dir() const = 0;

  // The local files pages may load through the image scheme.
  ImageScope& image_scope() { return image_scope_; }

  // The desktop (desktop.h); any thread. Return the empty text or what went
  // wrong. The defaults go through GIO and D-Bus.
  virtual std::string open_path(const std::string& path) { return open_with_default_program(path); }
  virtual std::string file_manager_show(const std::string& path, bool select_item) {
    return show_in_file_manager(path, select_item);
  }
  // Shows a native open dialog owned by the window `window_label` (without an
  // owner when that window is gone) and returns at once; `done` runs once when
  // it closes. Several dialogs may be open at the same time. Without a dialog
  // service every request is answered as cancelled.
  virtual void show_file_dialog(const std::string& window_label, FileDialogRequest request, FileDialogDone done) {
    (void)window_label;
    (void)request;
    done(std::nullopt);
  }

  // The command line after the program name, without the framework's own flags.
  const std::vector<std::string>& args() const { return args_; }

  // The native menu service; null when the backend has none.
  virtual Menu* menu() { return nullptr; }

 protected:
  StateRegistry states_;
  ImageScope image_scope_;
  std::vector<std::string> args_;
};

// The application identifier: names the application data folder.
inline constexpr const char* kAppIdentifier = "app.lumenquill.editor";

}  // namespace lq::fw
