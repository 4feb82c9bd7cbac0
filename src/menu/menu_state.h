#pragma once
// The installed menu and what changes it after the build: the View check
// items follow the preferences, Full Screen follows the editor windows, Open
// Recent follows the recent-files list, and the whole bar is rebuilt when
// the user-interface language changes.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/menu.h"
#include "stores/preferences.h"

namespace lq::menu {

// The installed bar. The check items and Open Recent are reached in it by
// their ids (menu_bar.h).
struct MenuHandles {
  fw::BuiltMenuPtr menu;
};

// Managed state: one for the process. The two fields have locks of their own
// and are never held together.
class MenuState {
 public:
  // The handles of the application's menu; empty until the first install.
  std::mutex items_mutex;
  std::optional<MenuHandles> items;
  // The record the check items last showed; a click that flips a check item
  // in the bar is undone from it (under items_mutex).
  std::optional<stores::Preferences> shown;
  // The full-screen state last reported by any editor page.
  std::mutex full_screen_mutex;
  bool full_screen = false;
};

// The framework's menu service, or the error text when the backend has none.
fw::Menu* menu_service(fw::App& app, std::string& error);

// Builds the bar in `code` and makes it the application's menu; stores its
// handles and shows the stored full-screen flag in it. The error text of the
// build or the switch; the stored handles are then unchanged.
std::optional<std::string> install_menu(fw::App& app, MenuState& state, const std::string& code);

// Checks exactly the theme item of prefs.theme and sets the sidebar, status
// bar, focus, typewriter and source mode items; Full Screen is left alone.
// Nothing without an installed menu; failures of single items are ignored.
void sync_check_items(MenuState& state, const stores::Preferences& prefs);

// Shows the check marks of the record last synced and the stored full-screen
// flag again: a click flips a check item in the bar by itself, but the mark
// must say what the program holds until the pages change it.
void show_model_checks(MenuState& state);

// Stores the flag and shows it in the installed menu.
void set_full_screen_checked(MenuState& state, bool checked);
// Shows the stored flag in the installed menu.
void apply_full_screen_check(MenuState& state);

// Refills Open Recent with `paths` in that order, in language `code`.
// Success without an installed menu; the framework's error text otherwise.
std::optional<std::string> rebuild_recent_submenu(MenuState& state, const std::string& code,
                                                  const std::vector<std::string>& paths);

}  // namespace lq::menu
