#pragma once
// Blocking work of the asynchronous commands, and the start-up gate.
//
//   run_file_blocking(job, done)   file work: behind the start-up gate
//   run_blocking(job, done)        spelling and font work: no gate
//
// Both run `job` on the blocking pool and then call `done` with its result
// (on the pool thread that ran it). A job that throws gives AppError::Unknown
// and nothing is logged. The caller never waits: while a gated job waits for
// the gate it holds no thread at all.
//
// The start-up gate: the first gated job of the process fixes a deadline 5 s
// after its arrival. A job that arrives before the deadline (compared once,
// on arrival) waits its turn for a FIFO lock with one permit and runs holding
// it, so those jobs run one at a time in arrival order; a job that arrives
// later runs at once, beside any that still hold the lock.
//
// Command rows of kind Gated and Pool (command.h) call these for you; call
// them yourself only from an asynchronous body that needs blocking work.
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include "base/app_error.h"
#include "shell/commands/async_mutex.h"
#include "shell/commands/thread_pool.h"

namespace lq::shell::commands {

class StartupGate {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;

  explicit StartupGate(Now now = Clock::now, Clock::duration period = std::chrono::seconds(5))
      : now_(std::move(now)), period_(period) {}

  // Calls start(release) when the job may start: at once after the deadline
  // (release does nothing), or once the lock is this job's (release frees it).
  // start must see to it that release is called exactly once, when the job ended.
  void enter(std::function<void(std::function<void()> release)> start);

  // The deadline, once the first job has fixed it.
  std::optional<Clock::time_point> deadline() const;
  const AsyncMutex& lock() const { return lock_; }

 private:
  Now now_;
  Clock::duration period_;
  mutable std::mutex mu_;
  std::optional<Clock::time_point> deadline_;
  AsyncMutex lock_;
};

// The process-wide gate of the file commands.
StartupGate& startup_gate();

namespace detail {
template <class T>
Result<T> run_guarded(const std::function<Result<T>()>& job) {
  try {
    return job();
  } catch (...) {
    return AppError::Unknown;
  }
}
}  // namespace detail

// Runs job on `pool` behind `gate`, then done(result).
template <class T>
void run_gated_on(StartupGate& gate, ThreadPool& pool, std::function<Result<T>()> job,
                  std::function<void(Result<T>)> done) {
  gate.enter([&pool, job = std::move(job), done = std::move(done)](std::function<void()> release) mutable {
    pool.submit([job = std::move(job), done = std::move(done), release = std::move(release)]() mutable {
      Result<T> r = detail::run_guarded(job);
      release();
      done(std::move(r));
    });
  });
}

template <class T>
void run_file_blocking(std::function<Result<T>()> job, std::function<void(Result<T>)> done) {
  run_gated_on<T>(startup_gate(), blocking_pool(), std::move(job), std::move(done));
}

template <class T>
void run_blocking(std::function<Result<T>()> job, std::function<void(Result<T>)> done) {
  blocking_pool().submit([job = std::move(job), done = std::move(done)]() mutable {
    Result<T> r = detail::run_guarded(job);
    done(std::move(r));
  });
}

}  // namespace lq::shell::commands
