// Commands of the native menu. How to add a row: command_table.cpp.
#include "shell/menu_commands.h"
#include "shell/command_table.h"

namespace lq::shell {

using namespace commands;

std::vector<CommandRow> menu_command_rows() {
  std::vector<CommandRow> rows;
  rows.push_back(command("sync_menu_state", CommandKind::Main, sync_menu_state_command,
                         arg<stores::Preferences>("preferences", decode_preferences_arg)));
  rows.push_back(command("set_full_screen_check", CommandKind::Main, set_full_screen_check_command,
                         arg<bool>("checked")));
  return rows;
}

}  // namespace lq::shell
