#pragma once
// The host side of the preferences: loading the stored record over the
// defaults, applying a page's patch, saving and announcing it, and giving
// windows their native theme.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/app_error.h"
#include "framework/app.h"
#include "base/json.h"
#include "framework/window.h"
#include "base/json_text.h"
#include "stores/preferences.h"

namespace lq::stores {

// "preferences.json" is read as any JSON value (a repeated key keeps its last
// value) and written as the whole record.
struct PreferencesFileStore {
  using Record = Json;
  static constexpr DuplicateKeys duplicates = DuplicateKeys::KeepLast;
  static Record fallback() { return Json(nullptr); }
  static std::optional<Record> read(const Json& v, std::string&) { return v; }
  static Json write(const Record& r) { return r; }
};

// The stored record over the defaults; never fails and never writes back.
// A stored value that does not fit its field is skipped, key by key.
Preferences load_preferences_file(const std::filesystem::path& path);

// The record with each key of an object patch replacing that field whole;
// nullopt when any value does not fit. A patch that is not an object changes
// nothing; keys that are not fields are ignored.
std::optional<Preferences> apply_preferences_object(const Preferences& record, const Json& patch);

// light -> light, dark and midnight -> dark, system -> none (follow the system).
std::optional<fw::NativeTheme> native_theme_for(ThemeMode mode);

// How a window of the stored "theme" looks before its page paints: its native
// theme and the page's background (the pages' palettes: light #ffffff, dark
// #1a1a1c, midnight #0f1826; the system's theme picks its own).
fw::FirstLook first_look_for(ThemeMode mode);
// The look of the stored "theme" (the defaults' when the store cannot be
// found); a new window reads it once, before it is built, and sets it again
// once built.
fw::FirstLook stored_first_look(fw::App& app);

// The event every page receives after a successful merge.
inline constexpr const char* kPreferencesChangedEvent = "preferences-changed";

// The commands.
Result<Preferences> load_preferences(fw::App& app);
// Under PreferencesLock: load, patch (a patch that does not fit is
// "Unknown" and changes nothing), save, bring the menu in step, then send
// "preferences-changed" with the new record to every window.
Status merge_preferences(fw::App& app, const std::string& window_label, const Json& patch);
// Rebuilds Open Recent from exactly `paths`, in the menu language the stored
// preferences choose; never reads or writes the recent-files store.
Status refresh_recent_menu(fw::App& app, const std::vector<std::string>& paths);
// Every window's native theme; stops at the first failure with "Unknown".
Status set_native_theme(fw::App& app, ThemeMode theme);

}  // namespace lq::stores
