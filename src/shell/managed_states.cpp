/*
 * Fills the state registry with one shared instance per type, each built with its defaults. Other
 * code then reaches an instance by its type, as with app.state<PendingSeedTabs>(), so a type has
 * to be registered here before it is first asked for.
 */
#include "shell/managed_states.h"

#include <memory>

#include "documents/folder_watcher.h"
#include "documents/watcher.h"
#include "framework/app.h"
#include "shell/menu_commands.h"
#include "menu/menu_state.h"
#include "shell/drag_ghost.h"
#include "shell/editor_windows.h"
#include "shell/open_request.h"
#include "spelling/speller.h"
#include "spelling/user_dictionary.h"
#include "stores/store_locks.h"

namespace lq::shell {

// The last entry is registered under its base class, PreferencesMenuSync, so it is found by that
// interface and not as MenuPreferencesSync.
void manage_states(fw::StateRegistry& s) {
  s.manage(std::make_shared<documents::WatcherState>());
  s.manage(std::make_shared<documents::FolderWatcherState>());
  s.manage(std::make_shared<menu::MenuState>());
  s.manage(std::make_shared<stores::PreferencesLock>());
  s.manage(std::make_shared<spelling::SpellState>());
  s.manage(std::make_shared<spelling::UserDictionaryLock>());
  s.manage(std::make_shared<stores::RecentStoreLock>());
  s.manage(std::make_shared<stores::SessionStateLock>());
  s.manage(std::make_shared<PendingOpenPaths>());
  s.manage(std::make_shared<PendingSeedTabs>());
  s.manage(std::make_shared<PendingGhostContent>());
  // How merging preferences and refreshing Open Recent reach the menu.
  s.manage<stores::PreferencesMenuSync>(std::make_shared<MenuPreferencesSync>());
}

// Forwards to the overload above, which needs only a registry and no App.
void manage_states(fw::App& app) { manage_states(app.states()); }

}  // namespace lq::shell
