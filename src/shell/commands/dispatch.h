#pragma once
// Runs one page call through the command row it names.
//
// Main rows are decoded and run before dispatch_call returns (the framework
// calls it on the main thread, one request at a time); every other row runs
// later on a worker of the task pool. Either way the call is answered exactly
// once. Which row a name belongs to is the caller's table (shell's
// command_table.h).
#include <string>

#include "framework/app.h"
#include "shell/commands/command.h"

namespace lq::shell::commands {

void dispatch_call(fw::App& app, const CommandRow& row, fw::InvokeRequest&& request);

// The rejection the framework gives for a name that is not a command.
std::string command_not_found_message(const std::string& name);

}  // namespace lq::shell::commands
