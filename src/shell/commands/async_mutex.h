#pragma once
// A mutex with one permit whose waiters hold no thread: lock() takes a
// continuation that runs once the permit is theirs. Waiters are served in the
// order they called lock().
#include <deque>
#include <functional>
#include <mutex>

namespace lq::shell::commands {

class AsyncMutex {
 public:
  // Runs on_acquired with the permit held: at once on this thread when the
  // mutex is free, otherwise on the thread that unlocks it for this waiter.
  // The holder must call unlock() exactly once.
  void lock(std::function<void()> on_acquired);
  // Hands the permit to the next waiter (running its continuation on this
  // thread) or frees the mutex.
  void unlock();

  bool locked() const;
  size_t waiting() const;

 private:
  mutable std::mutex mu_;
  bool held_ = false;
  std::deque<std::function<void()>> waiters_;
};

}  // namespace lq::shell::commands
