/*
 * Creates one instance of each store lock and hands it to the state registry as a shared pointer.
 */
#include "stores/store_locks.h"

#include <memory>

namespace lq::stores {

void manage_store_locks(fw::StateRegistry& states) {
  states.manage(std::make_shared<PreferencesLock>());
  states.manage(std::make_shared<RecentStoreLock>());
  states.manage(std::make_shared<SessionStateLock>());
}

}  // namespace lq::stores
