/*
 * Joins the page's commands and the merging of preferences to the native menu. Both ways end in
 * the lq::menu functions working on the one managed MenuState; this code holds no menu data
 * itself, only the source of the user's locale.
 */
#include "shell/menu_commands.h"

#include <string>

#include "menu/catalogs.h"
#include "menu/menu_state.h"
#include "shell/os_locale.h"

namespace lq::shell {

using namespace commands;

shell::Decoded<stores::Preferences> decode_preferences_arg(shell::ArgValue& v) {
  if (!v.is_object() && !v.is_array()) return shell::invalid_type(v, "struct Preferences");
  if (v.is_object()) {
    const shell::ArgObject& members = v.as_object();
    // Repeats are looked for before to_json, since a Json object holds one value per key and would
    // hide them. Each name is compared with those before it: for a, b, a the third matches the
    // first and the argument is refused.
    for (size_t i = 0; i < members.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        if (members[i].first == members[j].first) return shell::DecodeError{"duplicate field `" + members[i].first + "`"};
  }
  std::string error;
  std::optional<stores::Preferences> prefs = stores::preferences_from_json(v.to_json(), error);
  if (!prefs) return shell::DecodeError{error};
  return *prefs;
}

void sync_menu_state_command(const shell::CommandContext& ctx, stores::Preferences preferences) {
  lq::menu::sync_check_items(ctx.state<menu::MenuState>(), preferences);
}

void set_full_screen_check_command(const shell::CommandContext& ctx, bool checked) {
  menu::set_full_screen_checked(ctx.state<menu::MenuState>(), checked);
}

// An empty `locale` is replaced by os_locale, so locale_ can be called without a check.
MenuPreferencesSync::MenuPreferencesSync(std::function<std::string()> locale)
    : locale_(locale ? std::move(locale) : std::function<std::string()>(shell::os_locale)) {}

std::string MenuPreferencesSync::menu_language(fw::App&, stores::UiLanguage ui_language) {
  return lq::menu::menu_language(ui_language, locale_());
}

// The namespace is spelled out because a bare install_menu would name this method itself; the same
// holds for the other overrides.
std::optional<std::string> MenuPreferencesSync::install_menu(fw::App& app, const std::string& code) {
  return lq::menu::install_menu(app, app.state<menu::MenuState>(), code);
}

void MenuPreferencesSync::sync_check_items(fw::App& app, const stores::Preferences& prefs) {
  lq::menu::sync_check_items(app.state<menu::MenuState>(), prefs);
}

std::optional<std::string> MenuPreferencesSync::rebuild_recent_submenu(fw::App& app, const std::string& code,
                                                                       const std::vector<std::string>& paths) {
  return lq::menu::rebuild_recent_submenu(app.state<menu::MenuState>(), code, paths);
}

}  // namespace lq::shell
