#pragma once
// The table of every command a page can call. command_table.cpp says how to
// add a row.
#include <string_view>
#include <vector>

#include "shell/command.h"

namespace lq::shell {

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
