// Commands of preferences, recent files, the session and the install identity.
// How to add a row: command_table.cpp.
#include "shell/command_table.h"
#include "shell/store_commands.h"

namespace lq::shell {

using namespace commands;

// The handlers are named directly, without lambdas around them, so their parameter lists fix the
// order of the decoders. Arguments that are records or enums name a decoder function of their own,
// such as decode_session_state_arg.
std::vector<CommandRow> stores_command_rows() {
  using namespace lq::stores;
  std::vector<CommandRow> rows;
  rows.push_back(command("load_preferences", CommandKind::Main, load_preferences_command));
  // The patch travels on as Json and not as a Preferences record, in which a key the page left out
  // could no longer be told from one it set.
  rows.push_back(command("merge_preferences", CommandKind::Main, merge_preferences_command,
                         arg<Json>("patch", decode_preferences_patch_arg)));
  rows.push_back(command("set_native_theme", CommandKind::Main, set_native_theme_command,
                         arg<stores::ThemeMode>("theme", theme_mode_from_arg)));
  rows.push_back(command("get_recent_files", CommandKind::Gated, get_recent_files_command));
  rows.push_back(command("add_recent_file", CommandKind::Main, add_recent_file_command,
                         path_arg("path", AppError::InvalidPath)));
  // Takes the path as a plain string, unlike add_recent_file, which uses path_arg with
  // InvalidPath.
  rows.push_back(command("remove_recent_file", CommandKind::Main, remove_recent_file_command, arg<std::string>("path")));
  rows.push_back(command("clear_recent_files", CommandKind::Main, clear_recent_files_command));
  rows.push_back(command("update_recent_file_view_state", CommandKind::Main, update_recent_file_view_state_command,
                         arg<std::string>("path"), arg<std::optional<uint32_t>>("cursorPos"),
                         arg<std::optional<float>>("scrollTop", [](ArgValue& v) -> Decoded<std::optional<float>> {
                           // Null is settled before decode_f32_arg sees the value: null gives an
                           // empty optional, and 12.5 gives an optional holding 12.5.
                           if (v.is_null()) return std::optional<float>{};
                           auto f = decode_f32_arg(v);
                           // The reason is wrapped again, because this decoder returns a result of
                           // another type, one around an optional float.
                           if (!f) return DecodeError{f.reason()};
                           return std::optional<float>(f.value());
                         })));
  // The paths come from the page with the call, so this row does not itself read the stored list.
  rows.push_back(command("refresh_recent_menu", CommandKind::Main, refresh_recent_menu_command,
                         arg<std::vector<std::string>>("paths")));
  rows.push_back(command("load_session_state", CommandKind::Gated, load_session_state_command));
  rows.push_back(command("save_session_state", CommandKind::Main, save_session_state_command,
                         arg<stores::SessionState>("state", decode_session_state_arg)));
  rows.push_back(command("install_ping_info", CommandKind::Main, install_ping_info_command));
  return rows;
}

}  // namespace lq::shell
