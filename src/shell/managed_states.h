#pragma once
// The eleven process-wide managed states, created once before any window
// exists, in this order:
//
//   WatcherState, FolderWatcherState, MenuState, PreferencesLock, SpellState,
//   UserDictionaryLock, RecentStoreLock, SessionStateLock, PendingOpenPaths,
//   PendingSeedTabs, PendingGhostContent.
//
// Each subsystem owns its state type. Until a subsystem provides its own, the
// type is a plain placeholder here: to take one over, define it in the
// subsystem's header and replace the placeholder with an include and a
// using-declaration.
#include "framework/state_registry.h"
#include "menu/menu_state.h"

namespace lq::fw {
class App;
}

namespace lq::shell {

using menu::MenuState;

// Registers one instance of every managed state, in the order above.
void manage_states(fw::StateRegistry& states);
void manage_states(fw::App& app);

}  // namespace lq::shell
