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

void manage_states(fw::StateRegistry& s) {
  s.manage(std::make_shared<WatcherState>());
  s.manage(std::make_shared<FolderWatcherState>());
  s.manage(std::make_shared<MenuState>());
  s.manage(std::make_shared<PreferencesLock>());
  s.manage(std::make_shared<spelling::SpellState>());
  s.manage(std::make_shared<spelling::UserDictionaryLock>());
  s.manage(std::make_shared<RecentStoreLock>());
  s.manage(std::make_shared<SessionStateLock>());
  s.manage(std::make_shared<PendingOpenPaths>());
  s.manage(std::make_shared<PendingSeedTabs>());
  s.manage(std::make_shared<PendingGhostContent>());
  // How merging preferences and refreshing Open Recent reach the menu.
  s.manage<PreferencesMenuSync>(std::make_shared<menu::MenuPreferencesSync>());
}

void manage_states(fw::App& app) { manage_states(app.states()); }

}  // namespace lq::shell
