#pragma once
// The page commands of the stores as the dispatch runs them, and the
// decoders of their record and enum arguments.
#include <optional>
#include <string>
#include <vector>

#include "shell/commands/arg_decode.h"
#include "shell/commands/command.h"
#include "stores/preferences.h"
#include "stores/session_state.h"

namespace lq::shell {

// "patch": any JSON value, unchanged.
commands::Decoded<Json> decode_preferences_patch_arg(commands::ArgValue& v);
// "theme": a theme name, or a one-key object naming it with the value null.
commands::Decoded<stores::ThemeMode> theme_mode_from_arg(commands::ArgValue& v);
// "state": an object with "openPaths" (list of strings) and "activePath"
// (string or null), both optional; or an array of at most those two values.
commands::Decoded<stores::SessionState> decode_session_state_arg(commands::ArgValue& v);
// "scrollTop": any number, to the nearest 32-bit float (infinite beyond its range).
commands::Decoded<float> decode_f32_arg(commands::ArgValue& v);

Result<Json> load_preferences_command(const commands::CommandContext& ctx);
Status merge_preferences_command(const commands::CommandContext& ctx, Json patch);
Status set_native_theme_command(const commands::CommandContext& ctx, stores::ThemeMode theme);
Result<Json> get_recent_files_command(const commands::CommandContext& ctx);
Result<Json> add_recent_file_command(const commands::CommandContext& ctx, std::string path);
Result<Json> remove_recent_file_command(const commands::CommandContext& ctx, std::string path);
Status clear_recent_files_command(const commands::CommandContext& ctx);
Status update_recent_file_view_state_command(const commands::CommandContext& ctx, std::string path,
                                             std::optional<uint32_t> cursor_pos, std::optional<float> scroll_top);
Status refresh_recent_menu_command(const commands::CommandContext& ctx, std::vector<std::string> paths);
Result<Json> load_session_state_command(const commands::CommandContext& ctx);
Status save_session_state_command(const commands::CommandContext& ctx, stores::SessionState state);
Result<Json> install_ping_info_command(const commands::CommandContext& ctx);

}  // namespace lq::shell
