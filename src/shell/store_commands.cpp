#include "shell/store_commands.h"

#include "stores/install_identity.h"
#include "stores/json_text.h"
#include "stores/preferences_store.h"
#include "stores/recent_files.h"

namespace lq::stores {

namespace {

template <class T, class F>
Result<Json> reply_with(Result<T>&& r, F&& to_json) {
  if (!r) return r.error();
  return to_json(*r);
}

}  // namespace

shell::Decoded<Json> decode_preferences_patch_arg(shell::ArgValue& v) { return std::move(v).to_json(); }

shell::Decoded<ThemeMode> theme_mode_from_arg(shell::ArgValue& v) {
  static const std::vector<std::string_view> names(kThemeModeNames.begin(), kThemeModeNames.end());
  auto index = shell::decode_enum(v, names);
  if (!index) return shell::DecodeError{index.reason()};
  return static_cast<ThemeMode>(index.value());
}

shell::Decoded<SessionState> decode_session_state_arg(shell::ArgValue& v) {
  static const shell::RecordReader<SessionState> reader = [] {
    shell::RecordReader<SessionState> r("SessionState");
    r.optional("openPaths", &SessionState::openPaths);
    r.optional("activePath", &SessionState::activePath);
    return r;
  }();
  return reader.read(v);
}

shell::Decoded<float> decode_f32_arg(shell::ArgValue& v) {
  using T = shell::ArgValue::Type;
  switch (v.type()) {
    case T::UInt: return json_number_to_f32(Json(v.as_uint()));
    case T::NegInt: return json_number_to_f32(Json(v.as_neg_int()));
    case T::Float: return json_number_to_f32(Json(v.as_float()));
    default: return shell::invalid_type(v, "f32");
  }
}

Result<Json> load_preferences_command(const shell::CommandContext& ctx) {
  return reply_with(load_preferences(ctx.app()), preferences_to_json);
}

Status merge_preferences_command(const shell::CommandContext& ctx, Json patch) {
  return merge_preferences(ctx.app(), ctx.window_label(), patch);
}

Status set_native_theme_command(const shell::CommandContext& ctx, ThemeMode theme) {
  return set_native_theme(ctx.app(), theme);
}

Result<Json> get_recent_files_command(const shell::CommandContext& ctx) {
  return reply_with(get_recent_files(ctx.app()), recent_entries_to_json);
}

Result<Json> add_recent_file_command(const shell::CommandContext& ctx, std::string path) {
  return reply_with(add_recent_file(ctx.app(), path), recent_entries_to_json);
}

Result<Json> remove_recent_file_command(const shell::CommandContext& ctx, std::string path) {
  return reply_with(remove_recent_file(ctx.app(), path), recent_entries_to_json);
}

Status clear_recent_files_command(const shell::CommandContext& ctx) { return clear_recent_files(ctx.app()); }

Status update_recent_file_view_state_command(const shell::CommandContext& ctx, std::string path,
                                             std::optional<uint32_t> cursor_pos, std::optional<float> scroll_top) {
  return update_recent_file_view_state(ctx.app(), path, cursor_pos, scroll_top);
}

Status refresh_recent_menu_command(const shell::CommandContext& ctx, std::vector<std::string> paths) {
  return refresh_recent_menu(ctx.app(), paths);
}

Result<Json> load_session_state_command(const shell::CommandContext& ctx) {
  return reply_with(load_session_state(ctx.app()), session_state_to_json);
}

Status save_session_state_command(const shell::CommandContext& ctx, SessionState state) {
  return save_session_state(ctx.app(), state);
}

Result<Json> install_ping_info_command(const shell::CommandContext& ctx) {
  return reply_with(install_ping_info(ctx.app()), install_ping_info_to_json);
}

}  // namespace lq::stores
