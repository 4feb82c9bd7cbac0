#pragma once
// The table of every command a page can call, and the entry point of every
// page call whose name does not begin with "plugin:". command_table.cpp says
// how to add a row.
#include <string_view>
#include <vector>

#include "framework/app.h"
#include "shell/commands/command.h"

namespace lq::shell {

using commands::CommandRow;

// The framework calls it on the main thread, one request at a time
// (builder.invoke_handler(dispatch_invoke)). Returns false, without touching
// the responder, when the name is not in the table; the framework then
// rejects the call with "Command <name> not found". Otherwise the call is
// answered exactly once (commands::dispatch_call).
bool dispatch_invoke(fw::App& app, fw::InvokeRequest&& request);

// Every row, in a fixed order (shell, documents, stores, menu, spelling).
const std::vector<CommandRow>& command_table();
// The row named exactly `name` (byte for byte), or null.
const CommandRow* find_command(std::string_view name);

// The rows of each group, one function per file command_rows_<group>.cpp.
std::vector<CommandRow> shell_command_rows();
std::vector<CommandRow> documents_command_rows();
std::vector<CommandRow> stores_command_rows();
std::vector<CommandRow> menu_command_rows();
std::vector<CommandRow> spelling_command_rows();

}  // namespace lq::shell
