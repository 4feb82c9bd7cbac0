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

#include "framework/geometry.h"
#include "framework/invoke.h"
#include "framework/json.h"
#include "framework/state_registry.h"
#include "framework/window.h"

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

class App {
 public:
  virtual ~App() = default;

  StateRegistry& states() { return states_; }
  template <class T>
  T& state() const {
    return states_.get<T>();
  }

  virtual std::string name() const { return "LumenQuill"; }
  virtual std::string version() const { return "0.9.8"; }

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

  // Run on the main loop, soon, without waiting.
  virtual void post_to_main(std::function<void()> fn) = 0;
  virtual bool on_main_thread() const = 0;

  // $XDG_CONFIG_HOME (or ~/.config) joined with the identifier; nullopt when
  // no home can be found.
  virtual std::optional<std::filesystem::path> app_data_dir() const = 0;

 protected:
  StateRegistry states_;
};

// The application identifier: names the application data folder.
inline constexpr const char* kAppIdentifier = "app.lumenquill.editor";

}  // namespace lq::fw
