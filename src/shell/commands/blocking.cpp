/*
 * Admits jobs that arrive before a deadline, fixed by the first arrival, through a one-permit
 * lock, and later ones directly.
 */
#include "shell/commands/blocking.h"

namespace lq::shell::commands {

void StartupGate::enter(std::function<void(std::function<void()> release)> start) {
  // Read before mu_ is taken, so waiting for mu_ cannot carry a job past the deadline.
  Clock::time_point now = now_();
  bool serial;
  {
    std::lock_guard lk(mu_);
    if (!deadline_) deadline_ = now_() + period_;
    serial = now < *deadline_;
  }
  if (!serial) {
    start([] {});
    return;
  }
  lock_.lock([this, start = std::move(start)]() mutable { start([this] { lock_.unlock(); }); });
}

std::optional<StartupGate::Clock::time_point> StartupGate::deadline() const {
  std::lock_guard lk(mu_);
  return deadline_;
}

StartupGate& startup_gate() {
  static StartupGate* gate = new StartupGate();
  return *gate;
}

}  // namespace lq::shell::commands
