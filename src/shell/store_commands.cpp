/*
 * Connects the page commands to the stores: the decoders turn raw arguments into typed values, and
 * each command passes them with the app to one store function. Commands that return data go
 * through reply_with, which converts a success to JSON and hands an error on untouched; the others
 * return the store's Status as it is. Nothing is kept here between calls except the two lookup
 * tables that the theme and session decoders build on first use.
 */
#include "shell/store_commands.h"

#include "stores/install_identity.h"
#include "base/json_text.h"
#include "stores/preferences_store.h"
#include "stores/recent_files.h"

namespace lq::shell {

using namespace commands;

namespace {

// The converter runs only on a success, so the to_json functions never have to deal with a failed
// store call.
template <class T, class F>
Result<Json> reply_with(Result<T>&& r, F&& to_json) {
  if (!r) return r.error();
  return to_json(*r);
}

}  // namespace

// Moves the value out of the argument, so `v` must not be read again afterwards.
shell::Decoded<Json> decode_preferences_patch_arg(shell::ArgValue& v) { return std::move(v).to_json(); }

shell::Decoded<stores::ThemeMode> theme_mode_from_arg(shell::ArgValue& v) {
  static const std::vector<std::string_view> names(stores::kThemeModeNames.begin(), stores::kThemeModeNames.end());
  auto index = shell::decode_enum(v, names);
  if (!index) return shell::DecodeError{index.reason()};
  // The index found in the name list is cast straight to the enum, so kThemeModeNames must keep
  // the order of ThemeMode's values, which must count up from 0; a name inserted in one alone
  // would select the wrong theme.
  return static_cast<stores::ThemeMode>(index.value());
}

shell::Decoded<stores::SessionState> decode_session_state_arg(shell::ArgValue& v) {
  // Built once, on the first call, and shared by later ones; the language makes this
  // initialization run once even when several threads arrive together.
  static const shell::RecordReader<stores::SessionState> reader = [] {
    shell::RecordReader<stores::SessionState> r("SessionState");
    r.optional("openPaths", &stores::SessionState::openPaths);
    r.optional("activePath", &stores::SessionState::activePath);
    return r;
  }();
  return reader.read(v);
}

// Each kind of number is wrapped as JSON in its own type, so one function does the rounding to 32
// bits for all three. Text such as "12" is not converted: it falls to the default case and is
// refused as an invalid type.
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
  return reply_with(stores::load_preferences(ctx.app()), stores::preferences_to_json);
}

// The label of the calling window goes along with the patch, so the store knows which window the
// change came from.
Status merge_preferences_command(const shell::CommandContext& ctx, Json patch) {
  return stores::merge_preferences(ctx.app(), ctx.window_label(), patch);
}

Status set_native_theme_command(const shell::CommandContext& ctx, stores::ThemeMode theme) {
  return stores::set_native_theme(ctx.app(), theme);
}

Result<Json> get_recent_files_command(const shell::CommandContext& ctx) {
  return reply_with(stores::get_recent_files(ctx.app()), stores::recent_entries_to_json);
}

Result<Json> add_recent_file_command(const shell::CommandContext& ctx, std::string path) {
  return reply_with(stores::add_recent_file(ctx.app(), path), stores::recent_entries_to_json);
}

Result<Json> remove_recent_file_command(const shell::CommandContext& ctx, std::string path) {
  return reply_with(stores::remove_recent_file(ctx.app(), path), stores::recent_entries_to_json);
}

Status clear_recent_files_command(const shell::CommandContext& ctx) { return stores::clear_recent_files(ctx.app()); }

// Both optionals are passed on as they came, which keeps "not given" distinct from a cursor or
// scroll position of 0.
Status update_recent_file_view_state_command(const shell::CommandContext& ctx, std::string path,
                                             std::optional<uint32_t> cursor_pos, std::optional<float> scroll_top) {
  return stores::update_recent_file_view_state(ctx.app(), path, cursor_pos, scroll_top);
}

Status refresh_recent_menu_command(const shell::CommandContext& ctx, std::vector<std::string> paths) {
  return stores::refresh_recent_menu(ctx.app(), paths);
}

Result<Json> load_session_state_command(const shell::CommandContext& ctx) {
  return reply_with(stores::load_session_state(ctx.app()), stores::session_state_to_json);
}

Status save_session_state_command(const shell::CommandContext& ctx, stores::SessionState state) {
  return stores::save_session_state(ctx.app(), state);
}

Result<Json> install_ping_info_command(const shell::CommandContext& ctx) {
  return reply_with(stores::install_ping_info(ctx.app()), stores::install_ping_info_to_json);
}

}  // namespace lq::shell
