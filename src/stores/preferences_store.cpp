/*
 * Turns the stored JSON into a complete preferences record and carries a change out to disk, the
 * menu and the pages. Loading and merging both go through apply_preferences_object, which yields
 * either a whole new record or none. A load feeds it one stored key at a time and so survives bad
 * values, while a merge hands over the page's patch in one piece and is refused if any part is
 * bad. The theme functions map a theme to what a window needs.
 */
#include "stores/preferences_store.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "base/log_line.h"
#include "stores/json_store.h"
#include "stores/preferences_menu_sync.h"
#include "stores/recent_files.h"
#include "stores/store_locks.h"
#include "stores/store_paths.h"

namespace lq::stores {

// Starts from the defaults and applies each stored key as its own patch, so a bad value costs only
// its own field. With {"theme": "dark", "zoom": "big"} the zoom patch is refused and zoom stays
// 1.0, while theme becomes Dark. A null from the store's fallback is not an object and gives the
// plain defaults.
Preferences load_preferences_file(const std::filesystem::path& path) {
  Json stored = load_store<PreferencesFileStore>(path);
  Preferences current;
  if (!stored.is_object()) return current;
  std::vector<std::string> keys;
  keys.reserve(stored.size());
  for (auto it = stored.begin(); it != stored.end(); ++it) keys.push_back(it.key());
  std::sort(keys.begin(), keys.end());  // byte order
  for (const std::string& key : keys) {
    Json patch = Json::object();
    patch[key] = stored[key];
    if (auto next = apply_preferences_object(current, patch)) current = std::move(*next);
  }
  return current;
}

std::optional<Preferences> apply_preferences_object(const Preferences& record, const Json& patch) {
  // Each patched field is replaced whole and must fit; the others keep their
  // values. The patch is laid over the record itself rather than over its
  // JSON form, so a value JSON cannot carry (an infinite size read from a
  // hand-edited file, written as null) does not make every later patch fail.
  Preferences out = record;
  if (!patch.is_object()) return out;
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    std::string error;
    // Only DoesNotFit gives up, and it drops the whole copy, including fields already set from
    // this patch. NotAField passes, so an unknown key changes nothing.
    if (read_preferences_field(out, it.key(), it.value(), error) == FieldRead::DoesNotFit) return std::nullopt;
  }
  return out;
}

std::optional<fw::NativeTheme> native_theme_for(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::Light: return fw::NativeTheme::Light;
    case ThemeMode::Dark:
    case ThemeMode::Midnight: return fw::NativeTheme::Dark;
    case ThemeMode::System: return std::nullopt;
  }
  // Each enumerator returns above; this line covers a value cast from outside the enum.
  return std::nullopt;
}

fw::FirstLook first_look_for(ThemeMode mode) {
  fw::FirstLook look;
  look.theme = native_theme_for(mode);
  switch (mode) {
    case ThemeMode::Light: look.background = "#ffffff"; break;
    case ThemeMode::Dark: look.background = "#1a1a1c"; break;
    case ThemeMode::Midnight: look.background = "#0f1826"; break;
    case ThemeMode::System: break;
  }
  return look;
}

fw::FirstLook stored_first_look(fw::App& app) {
  auto path = preferences_path(app);
  // Without a path the default theme, Midnight, applies: a dark native theme on #0f1826.
  return first_look_for(path ? load_preferences_file(*path).theme : Preferences{}.theme);
}

Result<Preferences> load_preferences(fw::App& app) {
  auto path = preferences_path(app);
  if (!path) return path.error();
  return load_preferences_file(*path);
}

Status merge_preferences(fw::App& app, const std::string& window_label, const Json& patch) {
  (void)window_label;  // pages listen for this event on every target, the caller's included
  auto path = preferences_path(app);
  if (!path) return path.error();
  // Taken before the load and held until return. Otherwise two merges could start from the same
  // old record, and the later save would undo the earlier change.
  std::lock_guard lock(app.state<PreferencesLock>().mutex);

  const Preferences current = load_preferences_file(*path);
  std::optional<Preferences> next = apply_preferences_object(current, patch);
  if (!next) return AppError::Unknown;

  Status saved = save_store<PreferencesFileStore>(*path, preferences_to_json(*next));
  if (!saved) return saved.error();

  if (app.states().has<PreferencesMenuSync>()) {
    PreferencesMenuSync& menu = app.state<PreferencesMenuSync>();
    // With the language unchanged the menu's texts still hold, so only the check marks need
    // updating. A new language needs a new menu bar, and the check marks and Open Recent are
    // filled in after it is installed because they belong to that bar.
    if (current.uiLanguage == next->uiLanguage) {
      menu.sync_check_items(app, *next);
    } else {
      const std::string code = menu.menu_language(app, next->uiLanguage);
      (void)menu.install_menu(app, code);
      menu.sync_check_items(app, *next);
      auto recent_path = recent_files_path(app);
      if (!recent_path) return recent_path.error();
      std::vector<std::string> paths;
      for (const RecentEntry& e : load_store<RecentFilesStore>(*recent_path).entries) paths.push_back(e.path);
      (void)menu.rebuild_recent_submenu(app, code, paths);
    }
  }

  (void)app.emit_all(kPreferencesChangedEvent, preferences_to_json(*next));
  return ok_status();
}

// Reads the preferences only for their language. Unlike merge_preferences, which ignores a failed
// rebuild of the submenu, this reports the failure, since the rebuild is its whole task.
Status refresh_recent_menu(fw::App& app, const std::vector<std::string>& paths) {
  auto path = preferences_path(app);
  if (!path) return path.error();
  const Preferences prefs = load_preferences_file(*path);
  if (!app.states().has<PreferencesMenuSync>()) return ok_status();  // no menu to refresh
  PreferencesMenuSync& menu = app.state<PreferencesMenuSync>();
  const std::string code = menu.menu_language(app, prefs.uiLanguage);
  if (auto error = menu.rebuild_recent_submenu(app, code, paths)) {
    log_line("failed to refresh recent-files menu: " + *error);
    return AppError::Unknown;
  }
  return ok_status();
}

// Acts on the open windows and stores nothing. Windows handled before a failure keep the new
// theme.
Status set_native_theme(fw::App& app, ThemeMode theme) {
  const std::optional<fw::NativeTheme> native = native_theme_for(theme);
  for (const fw::WindowPtr& window : app.windows())
    if (!window->set_theme(native)) return AppError::Unknown;
  return ok_status();
}

}  // namespace lq::stores
