/*
 * Passes one permit from holder to holder through queued continuations, each run after mu_ is
 * released so that it may itself call lock() or unlock().
 */
#include "shell/commands/async_mutex.h"

namespace lq::shell::commands {

void AsyncMutex::lock(std::function<void()> on_acquired) {
  {
    std::lock_guard lk(mu_);
    if (held_) {
      waiters_.push_back(std::move(on_acquired));
      return;
    }
    held_ = true;
  }
  on_acquired();
}

void AsyncMutex::unlock() {
  std::function<void()> next;
  {
    std::lock_guard lk(mu_);
    if (waiters_.empty()) {
      held_ = false;
      return;
    }
    // held_ stays true across the handover, so a lock() arriving now queues up.
    next = std::move(waiters_.front());
    waiters_.pop_front();
  }
  next();
}

bool AsyncMutex::locked() const {
  std::lock_guard lk(mu_);
  return held_;
}

size_t AsyncMutex::waiting() const {
  std::lock_guard lk(mu_);
  return waiters_.size();
}

}  // namespace lq::shell::commands
