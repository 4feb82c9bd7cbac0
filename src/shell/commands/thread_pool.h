#pragma once
// A pool of worker threads that grows on demand up to a limit and lets idle
// threads go after a while. Used twice: the task pool that runs asynchronous
// commands, and the blocking pool that runs file, spelling and font work.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace lq::shell::commands {

class ThreadPool {
 public:
  ThreadPool(size_t max_threads, std::chrono::milliseconds idle_timeout);
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;
  // Waits for the threads to finish their work and leave.
  ~ThreadPool();

  // Runs fn on a worker, soon. Never blocks for long; fn must not throw (an
  // escaping exception is swallowed).
  void submit(std::function<void()> fn);

  size_t thread_count() const;

 private:
  void worker();

  const size_t max_threads_;
  const std::chrono::milliseconds idle_timeout_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::condition_variable done_cv_;
  std::deque<std::function<void()>> queue_;
  size_t threads_ = 0;
  size_t idle_ = 0;
  bool stopping_ = false;
};

// The process-wide pools. They live until the process ends.
ThreadPool& task_pool();
ThreadPool& blocking_pool();

}  // namespace lq::shell::commands
