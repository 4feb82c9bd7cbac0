/*
 * Runs queued jobs on detached workers that share one queue under mu_. submit() adds a worker when
 * the idle ones cannot cover the queue, and a worker leaves after idling too long or when stopping
 * finds nothing queued.
 */
#include "shell/commands/thread_pool.h"

#include <algorithm>
#include <thread>

namespace lq::shell::commands {

ThreadPool::ThreadPool(size_t max_threads, std::chrono::milliseconds idle_timeout)
    : max_threads_(std::max<size_t>(1, max_threads)), idle_timeout_(idle_timeout) {}

ThreadPool::~ThreadPool() {
  std::unique_lock lk(mu_);
  stopping_ = true;
  cv_.notify_all();
  // Detached threads cannot be joined, so the count stands in for a join. Jobs already queued
  // still run first.
  done_cv_.wait(lk, [&] { return threads_ == 0; });
}

void ThreadPool::submit(std::function<void()> fn) {
  bool spawn = false;
  {
    std::lock_guard lk(mu_);
    queue_.push_back(std::move(fn));
    // With one idle worker, a single queued job starts no thread (1 < 1 is false), but a second
    // does (1 < 2). Counting the thread before it exists keeps the limit exact.
    if (idle_ < queue_.size() && threads_ < max_threads_) {
      ++threads_;
      spawn = true;
    }
  }
  if (spawn) std::thread(&ThreadPool::worker, this).detach();
  cv_.notify_one();
}

size_t ThreadPool::thread_count() const {
  std::lock_guard lk(mu_);
  return threads_;
}

void ThreadPool::worker() {
  std::unique_lock lk(mu_);
  for (;;) {
    if (queue_.empty()) {
      ++idle_;
      bool got = cv_.wait_for(lk, idle_timeout_, [&] { return !queue_.empty() || stopping_; });
      --idle_;
      if (!got || queue_.empty()) break;  // idle too long, or stopping with nothing left
    }
    auto fn = std::move(queue_.front());
    queue_.pop_front();
    lk.unlock();
    try {
      fn();
    } catch (...) {
    }
    // Destroys the job's captures while mu_ is free, so a destructor among them may call submit()
    // without deadlocking.
    fn = nullptr;
    lk.lock();
  }
  --threads_;
  done_cv_.notify_all();
}

ThreadPool& task_pool() {
  // Never destroyed: tasks may still be running while the process exits.
  static ThreadPool* pool =
      new ThreadPool(std::max(4u, std::thread::hardware_concurrency()), std::chrono::seconds(10));
  return *pool;
}

ThreadPool& blocking_pool() {
  static ThreadPool* pool = new ThreadPool(64, std::chrono::seconds(10));
  return *pool;
}

}  // namespace lq::shell::commands
