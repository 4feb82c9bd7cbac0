#include "shell/setup_app.h"

#include "base/app_error.h"
#include "menu/catalogs.h"
#include "menu/menu_bar.h"
#include "menu/menu_events.h"
#include "menu/menu_state.h"
#include "shell/open_request.h"
#include "shell/os_locale.h"
#include "shell/window_placement.h"
#include "stores/json_store.h"
#include "stores/preferences_store.h"
#include "stores/recent_files.h"
#include "stores/store_paths.h"

namespace lq::shell {
namespace {

std::string failure_text(AppError error) { return std::string(app_error_message(error)); }

}  // namespace

std::string setup_app(fw::App& app) {
  // Preferences: a missing or damaged store gives the defaults.
  auto prefs_path = stores::preferences_path(app);
  if (!prefs_path) return failure_text(prefs_path.error());
  const stores::Preferences prefs = stores::load_preferences_file(*prefs_path);

  // The menu in the chosen language, with the check marks of the record.
  const std::string locale = os_locale();
  const std::string code = menu::menu_language(prefs.uiLanguage, locale);
  std::string error;
  fw::Menu* service = menu::menu_service(app, error);
  if (!service) return error;
  fw::MenuBuildResult built = service->build(menu::build_menu_bar(code));
  if (!built) return built.error;
  if (auto failed = service->set_app_menu(built.menu)) return *failed;
  auto& state = app.state<menu::MenuState>();
  {
    std::lock_guard lock(state.items_mutex);
    state.items = menu::MenuHandles{built.menu};
  }
  menu::sync_check_items(state, prefs);

  // The first window: its theme, a visible place, and the watch that closes
  // the settings window after the last editor window.
  if (fw::WindowPtr main = app.window("main")) {
    if (!main->set_look(first_look_for(prefs.theme))) return "failed to set the theme of window main";
    keep_window_on_screen(app, *main);
    watch_last_editor(app, *main);
  }

  // Open Recent from the stored list, in its stored order.
  auto recent_path = stores::recent_files_path(app);
  if (!recent_path) return failure_text(recent_path.error());
  std::vector<std::string> paths;
  for (const stores::RecentEntry& entry : stores::load_store<stores::RecentFilesStore>(*recent_path).entries) paths.push_back(entry.path);
  if (auto failed = menu::rebuild_recent_submenu(state, code, paths)) return *failed;

  service->on_click([&app](const std::string& id) {
    menu::emit_menu_event(app, id);
    menu::show_model_checks(app.state<menu::MenuState>());
  });

  std::vector<std::string> args = {"lumenquill"};
  args.insert(args.end(), app.args().begin(), app.args().end());
  queue_open_paths(app, args);
  return {};
}

}  // namespace lq::shell
