#pragma once
// The entry point of every page call whose name does not begin with "plugin:".
//
// The framework calls it on the main thread, one request at a time:
//
//   app.set_command_handler([&app](fw::InvokeRequest&& r) { return shell::dispatch_invoke(app, std::move(r)); });
//
// Returns false, without touching the responder, when the name is not in the
// command table; the framework then rejects the call with
// "Command <name> not found". Otherwise the request belongs to the dispatch,
// which answers it exactly once: Main rows before returning, other rows later
// from a worker.
#include "framework/app.h"

namespace lq::shell {

bool dispatch_invoke(fw::App& app, fw::InvokeRequest&& request);

// The rejection the framework gives for a name that is not a command.
std::string command_not_found_message(const std::string& name);

}  // namespace lq::shell
