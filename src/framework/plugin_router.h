#pragma once
// The one road of every "plugin:<module>|<operation>" call from a page to the
// framework's own operations. Each call is checked against the calling window
// before its operation runs; the page's own commands never come here.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "framework/invoke.h"
#include "base/json.h"

namespace lq::fw {

class App;

// One call of a framework operation, with its arguments already parsed.
struct PluginCall {
  App& app;
  std::string key;           // "plugin:window|close"
  std::string window_label;  // the calling window
  Json args;                 // always an object
  ResponderPtr responder;
};

using PluginOperation = std::function<void(PluginCall&)>;

// Decides whether a window may call an operation (by its full key).
using PluginPermission = std::function<bool(const std::string& key, const std::string& window_label)>;

// Splits "plugin:<module>|<operation>"; nullopt when the name is not of that form.
struct PluginName {
  std::string module;
  std::string operation;
};
std::optional<PluginName> parse_plugin_name(std::string_view cmd);

class PluginRouter {
 public:
  explicit PluginRouter(App& app) : app_(app) {}

  // Registers (or replaces) the operation answering `key`.
  void add(const std::string& key, PluginOperation op);
  bool has(const std::string& key) const { return ops_.count(key) != 0; }

  // Every window may call every registered operation until a check is set.
  void set_permission(PluginPermission check) { permission_ = std::move(check); }

  // Runs one call. Unknown operations, refused windows and arguments that are
  // not a JSON object reject the call; nothing here throws.
  void route(InvokeRequest&& req);

 private:
  App& app_;
  std::map<std::string, PluginOperation, std::less<>> ops_;
  PluginPermission permission_;
};

// Registers the operations that need nothing of a particular desktop: the
// app's name and version, the window queries and commands of the Window
// interface, monitors, and the opener.
void add_core_plugin_operations(PluginRouter& router);

}  // namespace lq::fw
