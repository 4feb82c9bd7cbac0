#pragma once
// A place in the host where a test may put its own step (another program
// changing a file at an awkward moment, a flush to count). Empty unless a
// test sets it; safe to set and run from any thread.
#include <functional>
#include <mutex>
#include <utility>

namespace lq {

template <class... Args>
class TestSeam {
 public:
  using Step = std::function<void(Args...)>;

  void set(Step step) {
    std::lock_guard lock(mu_);
    step_ = std::move(step);
  }
  // Runs the test's step; false when none is set.
  bool run(Args... args) const {
    Step step;
    {
      std::lock_guard lock(mu_);
      step = step_;
    }
    if (!step) return false;
    step(std::forward<Args>(args)...);
    return true;
  }

 private:
  mutable std::mutex mu_;
  Step step_;
};

}  // namespace lq
