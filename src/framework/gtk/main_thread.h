#pragma once
// Carrying work to the GTK main loop. Window operations may be called from any
// thread; they run on the main thread and the caller waits for the answer.
// Called on the main thread they run at once, so nothing deadlocks there.
#include <glib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace lq::fw::gtk {

class MainThread {
 public:
  // Records the calling thread as the main thread.
  static void init();
  static bool is_current();
  // After the loop has ended, waiting callers get the fallback instead of
  // hanging on work that will never run.
  static void shut_down();
  static bool is_shut_down();

  // Runs fn on the main loop soon, without waiting.
  static void post(std::function<void()> fn);

  // Runs fn on the main thread and returns its result; `fallback` when the
  // loop has ended before it could run.
  template <class F, class R = std::invoke_result_t<F>>
  static R call(F&& fn, R fallback) {
    if (is_current()) return fn();
    struct Slot {
      std::mutex mu;
      std::condition_variable cv;
      std::optional<R> result;
      bool done = false;
    };
    auto slot = std::make_shared<Slot>();
    post([slot, f = std::forward<F>(fn)]() mutable {
      R r = f();
      std::lock_guard lk(slot->mu);
      slot->result.emplace(std::move(r));
      slot->done = true;
      slot->cv.notify_all();
    });
    std::unique_lock lk(slot->mu);
    while (!slot->done) {
      if (is_shut_down()) return fallback;
      slot->cv.wait_for(lk, std::chrono::milliseconds(100));
    }
    return std::move(*slot->result);
  }
};

}  // namespace lq::fw::gtk
