#pragma once
// What merge_preferences asks of the native menu after it has saved a new
// record. The menu subsystem registers an implementation as a managed state;
// while none is registered, merging leaves the menu alone.
#include <optional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "stores/preferences.h"

namespace lq::stores {

class PreferencesMenuSync {
 public:
  virtual ~PreferencesMenuSync() = default;
  // The menu's language code for `ui_language` and the user's locale.
  virtual std::string menu_language(fw::App& app, UiLanguage ui_language) = 0;
  // Builds a menu bar in `code` and installs it; the framework's error text
  // on failure.
  virtual std::optional<std::string> install_menu(fw::App& app, const std::string& code) = 0;
  // Sets the View check items (theme, sidebar, status bar, focus, typewriter
  // and source mode) from the record. Failures of single items are ignored.
  virtual void sync_check_items(fw::App& app, const Preferences& prefs) = 0;
  // Refills Open Recent with `paths` in that order, in language `code`; the
  // framework's error text on failure. Does nothing without a menu.
  virtual std::optional<std::string> rebuild_recent_submenu(fw::App& app, const std::string& code,
                                                            const std::vector<std::string>& paths) = 0;
};

}  // namespace lq::stores
