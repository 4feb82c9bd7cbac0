// Commands of preferences, recent files, the session and the install identity.
// How to add a row: command_table.cpp.
#include "shell/command_table.h"

namespace lq::shell {

std::vector<CommandRow> stores_command_rows() {
  std::vector<CommandRow> rows;
  rows.push_back(unavailable_command("load_preferences", CommandKind::Main));
  rows.push_back(unavailable_command("merge_preferences", CommandKind::Main));
  rows.push_back(unavailable_command("set_native_theme", CommandKind::Main));
  rows.push_back(unavailable_command("get_recent_files", CommandKind::Gated));
  rows.push_back(unavailable_command("add_recent_file", CommandKind::Main));
  rows.push_back(unavailable_command("remove_recent_file", CommandKind::Main));
  rows.push_back(unavailable_command("clear_recent_files", CommandKind::Main));
  rows.push_back(unavailable_command("update_recent_file_view_state", CommandKind::Main));
  rows.push_back(unavailable_command("refresh_recent_menu", CommandKind::Main));
  rows.push_back(unavailable_command("load_session_state", CommandKind::Gated));
  rows.push_back(unavailable_command("save_session_state", CommandKind::Main));
  rows.push_back(unavailable_command("install_ping_info", CommandKind::Main));
  return rows;
}

}  // namespace lq::shell
