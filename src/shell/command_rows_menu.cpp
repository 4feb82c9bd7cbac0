// Commands of the native menu. How to add a row: command_table.cpp.
#include "shell/menu_commands.h"
#include "shell/command_table.h"

namespace lq::shell {

std::vector<CommandRow> menu_command_rows() {
  std::vector<CommandRow> rows;
  rows.push_back(command("sync_menu_state", CommandKind::Main, menu::sync_menu_state_command,
                         arg<Preferences>("preferences", menu::decode_preferences_arg)));
  rows.push_back(command("set_full_screen_check", CommandKind::Main, menu::set_full_screen_check_command,
                         arg<bool>("checked")));
  return rows;
}

}  // namespace lq::shell
