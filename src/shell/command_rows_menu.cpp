// Commands of the native menu. How to add a row: command_table.cpp.
#include "shell/command_table.h"

namespace lq::shell {

std::vector<CommandRow> menu_command_rows() {
  std::vector<CommandRow> rows;
  rows.push_back(unavailable_command("sync_menu_state", CommandKind::Main));
  rows.push_back(unavailable_command("set_full_screen_check", CommandKind::Main));
  return rows;
}

}  // namespace lq::shell
