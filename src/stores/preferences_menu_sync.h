#pragma once
// What merge_preferences asks of the native menu after it has saved a new
// record. The menu subsystem registers an implementation as a managed state;
// while none is registered, merging leaves the menu alone.
#include <string>
#include <vector>

#include "framework/app.h"
#include "stores/preferences.h"

namespace lq {

class PreferencesMenuSync {
 public:
  virtual ~PreferencesMenuSync() = default;
  // Sets the View check items (theme, sidebar, status bar, focus, typewriter
  // and source mode) from the record. Failures of single items are ignored.
  virtual void sync_check_items(fw::App& app, const Preferences& prefs) = 0;
  // Chooses the menu language from `ui_language` and the user's locale,
  // builds and installs a new menu bar in it (a failure is ignored) and
  // returns the chosen language code.
  virtual std::string install_menu_for(fw::App& app, UiLanguage ui_language) = 0;
  // Refills Open Recent with `paths` in that order, in language `code`
  // (a failure is ignored).
  virtual void rebuild_recent_submenu(fw::App& app, const std::string& code, const std::vector<std::string>& paths) = 0;
};

}  // namespace lq
