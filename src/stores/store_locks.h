#pragma once
// The process-wide locks of the stores: each guards no data, only the
// load-change-save sequence of its file. Commands that change a store hold
// its lock from before the load until after the save; none holds two.
#include <mutex>

#include "framework/state_registry.h"

namespace lq::stores {

struct PreferencesLock {
  std::mutex mutex;
};
struct RecentStoreLock {
  std::mutex mutex;
};
struct SessionStateLock {
  std::mutex mutex;
};

// Registers the three locks as managed states (once, at start).
void manage_store_locks(fw::StateRegistry& states);

}  // namespace lq::stores
