#pragma once
// A fake application with the watch tables, whose sent events can be awaited.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "documents/folder_watcher.h"
#include "documents/watcher.h"
#include "framework/fake/fake_app.h"

namespace lq::test {

// A fake application that lives until the process ends: a watch thread may
// still be finishing a report when a test is over, and must find it alive.
// Kept reachable from a global, so leak checkers do not count it.
inline fw::fake::FakeApp& lasting_fake_app() {
  static auto* apps = new std::vector<fw::fake::FakeApp*>();
  static std::mutex mu;
  std::lock_guard lock(mu);
  apps->push_back(new fw::fake::FakeApp());
  return *apps->back();
}

class WatchApp {
 public:
  WatchApp() : app_(lasting_fake_app()) {
    app_.states().manage(std::make_shared<documents::WatcherState>());
    app_.states().manage(std::make_shared<documents::FolderWatcherState>());
    app_.set_event_sink([this](const fw::fake::RecordedEvent& e) {
      std::lock_guard lock(mu_);
      events_.push_back(e);
      cv_.notify_all();
    });
  }
  ~WatchApp() {
    app_.set_event_sink(nullptr);
    std::lock_guard lock(state().mu);
    state().entries.clear();
    std::lock_guard lock2(folders().mu);
    folders().entries.clear();
  }

  fw::App& app() { return app_; }
  documents::WatcherState& state() { return app_.state<documents::WatcherState>(); }
  documents::FolderWatcherState& folders() { return app_.state<documents::FolderWatcherState>(); }

  // Waits until at least n events were sent, or the timeout passed.
  std::vector<fw::fake::RecordedEvent> wait_for(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mu_);
    cv_.wait_for(lock, timeout, [&] { return events_.size() >= n; });
    return events_;
  }
  std::vector<fw::fake::RecordedEvent> events() {
    std::lock_guard lock(mu_);
    return events_;
  }
  void clear() {
    std::lock_guard lock(mu_);
    events_.clear();
  }

 private:
  fw::fake::FakeApp& app_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<fw::fake::RecordedEvent> events_;
};

}  // namespace lq::test
