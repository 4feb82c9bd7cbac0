// Commands of the application shell. How to add a row: command_table.cpp.
#include "shell/command_table.h"
#include "shell/open_request.h"
#include "shell/os_locale.h"

namespace lq::shell {

std::vector<CommandRow> shell_command_rows() {
  std::vector<CommandRow> rows;
  rows.push_back(command("os_locale", CommandKind::Main, [](const CommandContext&) { return os_locale(); }));
  rows.push_back(command("take_pending_open_file", CommandKind::Main, [](const CommandContext& ctx) {
    return take_pending_open_file(ctx.state<PendingOpenPaths>());
  }));
  rows.push_back(unavailable_command("open_settings_window", CommandKind::Task));
  rows.push_back(unavailable_command("open_editor_window", CommandKind::Task));
  rows.push_back(unavailable_command("take_pending_seed_tab", CommandKind::Main));
  rows.push_back(unavailable_command("move_tab_to_window", CommandKind::Main));
  rows.push_back(unavailable_command("list_editor_windows_bounds", CommandKind::Main));
  rows.push_back(unavailable_command("open_drag_ghost", CommandKind::Task));
  rows.push_back(unavailable_command("move_drag_ghost", CommandKind::Main));
  rows.push_back(unavailable_command("close_drag_ghost", CommandKind::Main));
  rows.push_back(unavailable_command("take_pending_ghost_content", CommandKind::Main));
  return rows;
}

}  // namespace lq::shell
