#include "shell/managed_states.h"

#include <memory>

#include "documents/folder_watcher.h"
#include "documents/watcher.h"
#include "framework/app.h"
#include "shell/drag_ghost.h"
#include "shell/editor_windows.h"
#include "shell/open_request.h"
#include "spelling/speller.h"
#include "spelling/user_dictionary.h"
#include "stores/store_locks.h"

namespace lq::shell {

void manage_states(fw::App& app) {
  auto& s = app.states();
  s.manage(std::make_shared<PendingOpenPaths>());
  s.manage(std::make_shared<PendingSeedTabs>());
  s.manage(std::make_shared<PendingGhostContent>());
  manage_store_locks(s);
  s.manage(std::make_shared<spelling::SpellState>());
  s.manage(std::make_shared<spelling::UserDictionaryLock>());
  s.manage(std::make_shared<WatcherState>());
  s.manage(std::make_shared<FolderWatcherState>());
}

}  // namespace lq::shell
