#pragma once
// The two page commands of the native menu, the argument decoder of the
// first, and the menu's side of merging preferences.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/commands/arg_decode.h"
#include "shell/commands/command.h"
#include "stores/preferences.h"
#include "stores/preferences_menu_sync.h"

namespace lq::shell {

// "preferences": a whole record, as an object by field names or an array by
// field order; any other type is refused.
commands::Decoded<stores::Preferences> decode_preferences_arg(commands::ArgValue& v);

// sync_menu_state: the View check items from the page's record.
void sync_menu_state_command(const commands::CommandContext& ctx, stores::Preferences preferences);
// set_full_screen_check: the stored flag and the Full Screen item.
void set_full_screen_check_command(const commands::CommandContext& ctx, bool checked);

// What merge_preferences and refresh_recent_menu ask of the menu, on the
// managed MenuState.
class MenuPreferencesSync : public stores::PreferencesMenuSync {
 public:
  // `locale` gives the user's locale ("" for none); the platform's by default.
  explicit MenuPreferencesSync(std::function<std::string()> locale = {});

  std::string menu_language(fw::App& app, stores::UiLanguage ui_language) override;
  std::optional<std::string> install_menu(fw::App& app, const std::string& code) override;
  void sync_check_items(fw::App& app, const stores::Preferences& prefs) override;
  std::optional<std::string> rebuild_recent_submenu(fw::App& app, const std::string& code,
                                                    const std::vector<std::string>& paths) override;

 private:
  std::function<std::string()> locale_;
};

}  // namespace lq::shell
