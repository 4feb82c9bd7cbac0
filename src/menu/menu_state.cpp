/*
 * Keeps the installed menu in step with what MenuState holds. install_menu builds a bar, makes it
 * the application's and only then stores its handle; the update functions change that stored bar
 * under items_mutex and leave the bar step out while there is none. The last preferences and the
 * full-screen flag are kept beside the handle, so their marks can be drawn again without asking
 * the pages.
 */
#include "menu/menu_state.h"

#include "menu/menu_bar.h"

namespace lq::menu {

fw::Menu* menu_service(fw::App& app, std::string& error) {
  fw::Menu* service = app.menu();
  if (!service) error = "this platform has no application menu";
  return service;
}

std::optional<std::string> install_menu(fw::App& app, MenuState& state, const std::string& code) {
  std::string error;
  fw::Menu* service = menu_service(app, error);
  if (!service) return error;
  fw::MenuBuildResult built = service->build(build_menu_bar(code));
  if (!built) return built.error;
  if (auto failed = service->set_app_menu(built.menu)) return failed;
  {
    std::lock_guard lock(state.items_mutex);
    state.items = MenuHandles{built.menu};
  }
  // A new bar has only its initial marks, so the stored flag is put back. This has to stay outside
  // the block above: the call locks items_mutex itself, and a std::mutex must not be locked twice
  // by one thread. The preference marks are not redrawn here; that takes sync_check_items or
  // show_model_checks.
  apply_full_screen_check(state);
  return std::nullopt;
}

namespace {

void set_check_items(fw::BuiltMenu& menu, const stores::Preferences& prefs) {
  // Each theme item gets its own comparison: with Dark, the dark item is checked and the other
  // three are cleared.
  auto set = [&](std::string_view id, bool on) { (void)menu.set_checked(std::string(id), on); };
  set(kThemeLight, prefs.theme == stores::ThemeMode::Light);
  set(kThemeDark, prefs.theme == stores::ThemeMode::Dark);
  set(kThemeMidnight, prefs.theme == stores::ThemeMode::Midnight);
  set(kThemeSystem, prefs.theme == stores::ThemeMode::System);
  set(kToggleSidebar, prefs.sidebarVisible);
  set(kToggleStatusBar, prefs.statusBarVisible);
  set(kFocusMode, prefs.focusMode);
  set(kTypewriterMode, prefs.typewriterMode);
  set(kSourceMode, prefs.sourceMode);
}

}  // namespace

void sync_check_items(MenuState& state, const stores::Preferences& prefs) {
  std::lock_guard lock(state.items_mutex);
  // Without a bar the record is not remembered either, so a sync before the first install leaves
  // show_model_checks nothing to draw.
  if (!state.items) return;
  state.shown = prefs;
  set_check_items(*state.items->menu, prefs);
}

void show_model_checks(MenuState& state) {
  {
    std::lock_guard lock(state.items_mutex);
    if (state.items && state.shown) set_check_items(*state.items->menu, *state.shown);
  }
  apply_full_screen_check(state);
}

void set_full_screen_checked(MenuState& state, bool checked) {
  {
    std::lock_guard lock(state.full_screen_mutex);
    state.full_screen = checked;
  }
  apply_full_screen_check(state);
}

// Copies the flag out and releases its lock before taking items_mutex, which keeps the two locks
// from ever being nested here.
void apply_full_screen_check(MenuState& state) {
  bool on;
  {
    std::lock_guard lock(state.full_screen_mutex);
    on = state.full_screen;
  }
  std::lock_guard lock(state.items_mutex);
  if (state.items) (void)state.items->menu->set_checked(std::string(kFullScreen), on);
}

std::optional<std::string> rebuild_recent_submenu(MenuState& state, const std::string& code,
                                                  const std::vector<std::string>& paths) {
  std::lock_guard lock(state.items_mutex);
  if (!state.items) return std::nullopt;
  return state.items->menu->set_submenu_entries(std::string(kOpenRecentSubmenu),
                                                recent_submenu_entries(code, paths));
}

}  // namespace lq::menu
