/*
 * Takes a page's call through a fixed order of gates: name form, window permission, registered
 * operation, JSON object arguments. The first that fails rejects the call and ends it; past them,
 * the operation receives a PluginCall and answers through its responder.
 */
#include "framework/plugin_router.h"

#include <cstdio>

#include "framework/app.h"
#include "base/log_line.h"

namespace lq::fw {

std::optional<PluginName> parse_plugin_name(std::string_view cmd) {
  constexpr std::string_view prefix = "plugin:";
  if (cmd.substr(0, prefix.size()) != prefix) return std::nullopt;
  cmd.remove_prefix(prefix.size());
  auto bar = cmd.find('|');
  // Both halves must be non-empty: "plugin:window|close" gives window and close, while
  // "plugin:window|" and "plugin:|close" are refused.
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == cmd.size()) return std::nullopt;
  return PluginName{std::string(cmd.substr(0, bar)), std::string(cmd.substr(bar + 1))};
}

void PluginRouter::add(const std::string& key, PluginOperation op) { ops_[key] = std::move(op); }

void PluginRouter::route(InvokeRequest&& req) {
  if (!parse_plugin_name(req.cmd)) {
    req.responder->reject("Command " + req.cmd + " not found");
    return;
  }
  // The window's grant is checked first: an operation it may not call is
  // refused whether or not this program provides it.
  if (permission_ && !permission_(req.cmd, req.window_label)) {
    req.responder->reject(req.cmd + " not allowed for window " + req.window_label);
    return;
  }
  auto it = ops_.find(req.cmd);
  if (it == ops_.end()) {
    req.responder->reject("Command " + req.cmd + " not found");
    return;
  }
  // With exceptions off, bad JSON comes back as a discarded value, tested next.
  Json args = Json::parse(req.args_json, nullptr, false);
  if (args.is_discarded() || !args.is_object()) {
    lq::log_line("malformed arguments for " + req.cmd + " from window " + req.window_label);
    req.responder->reject("invalid args for command " + req.cmd + ": expected a JSON object");
    return;
  }
  PluginCall call{app_, req.cmd, req.window_label, std::move(args), req.responder};
  try {
    it->second(call);
  } catch (const std::exception& e) {
    lq::log_line(req.cmd + " failed: " + e.what());
    // If the operation answered before it threw, the Responder contract makes this rejection a
    // no-op.
    call.responder->reject(std::string(e.what()));
  }
}

}  // namespace lq::fw
