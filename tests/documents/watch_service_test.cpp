/*
 * Runs Watch on real folders and checks the reports that its handler receives, from plain file
 * changes to a queue overflow. Reports arrive on another thread: the handler from Collector stores
 * them under a mutex and wakes wait_for, which searches all reports so far. A test can hold the
 * gate to keep the handler blocked, either to drop the watch meanwhile or to let events pile up.
 * The waits have long limits because the timing depends on the system.
 */
#include "documents/watch_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <fstream>
#include <mutex>
#include <thread>

#include "documents/temp_dir.h"

using namespace std::chrono_literals;
using lq::test::TempDir;
using lq::documents::EventKind;
using lq::documents::ModifyKind;
using lq::documents::Watch;
using lq::documents::WatchReport;

namespace {

// The gate is separate from mu so that a test can block the handler without locking the reports.
// The handler takes the gate first and mu second.
struct CollectorState {
  std::mutex mu;
  std::condition_variable cv;
  std::vector<WatchReport> reports;
  std::mutex gate;
  std::atomic<int> entered{0};
};

// Collects reports; the handler can be made to wait on a gate the test holds. The handler
// shares the collector's state: a stopped watch may still be running it after the test ends.
struct Collector {
  // Must stay the first member: the references below are bound from it, and members are
  // initialised in the order of their declaration.
  std::shared_ptr<CollectorState> state = std::make_shared<CollectorState>();
  std::mutex& mu = state->mu;
  std::condition_variable& cv = state->cv;
  std::vector<WatchReport>& reports = state->reports;
  std::mutex& gate = state->gate;
  std::atomic<int>& entered = state->entered;

  lq::documents::WatchHandler handler() {
    return [s = state](const WatchReport& r) {
      // Counted before the gate is taken, so a test that holds the gate can see that the handler
      // has arrived and is blocked.
      ++s->entered;
      std::lock_guard g(s->gate);
      std::lock_guard lock(s->mu);
      s->reports.push_back(r);
      s->cv.notify_all();
    };
  }
  // Waits for a report that satisfies pred.
  template <class Pred>
  bool wait_for(Pred pred, std::chrono::milliseconds timeout = 10s) {
    // Looks at the stored reports before it sleeps, so a report that came before the call counts
    // as well.
    std::unique_lock lock(mu);
    return cv.wait_for(lock, timeout, [&] {
      for (auto& r : reports)
        if (pred(r)) return true;
      return false;
    });
  }
};

bool names(const WatchReport& r, const std::string& path) {
  for (auto& p : r.event.paths)
    if (p == path) return true;
  return false;
}

}  // namespace

TEST(WatchService, ReportsKindsOfAnAtomicSaveAndAnInPlaceWrite) {
  TempDir dir;
  Collector c;
  std::string error;
  auto w = Watch::start(dir.path(), false, c.handler(), error);
  ASSERT_TRUE(w) << error;
  std::string doc = dir.put("doc.md", "1");
  EXPECT_TRUE(c.wait_for([&](auto& r) { return r.event.kind == EventKind::Create && names(r, doc); }));
  {
    std::ofstream out(doc, std::ios::app);
    out << "2";
  }
  EXPECT_TRUE(c.wait_for([&](auto& r) { return r.event.modify == ModifyKind::Data && names(r, doc); }));
  // The name is in the same folder, so the rename stays inside the watch and both the old and the
  // new name have to be reported.
  std::string tmp = dir.put(".doc.md.1.tmp", "3");
  std::filesystem::rename(tmp, doc);
  EXPECT_TRUE(c.wait_for([&](auto& r) { return r.event.modify == ModifyKind::Name && names(r, doc); }));
  EXPECT_TRUE(c.wait_for([&](auto& r) { return r.event.modify == ModifyKind::Name && names(r, tmp); }));
  std::filesystem::remove(doc);
  EXPECT_TRUE(c.wait_for([&](auto& r) { return r.event.kind == EventKind::Remove && names(r, doc); }));
}

TEST(WatchService, StartFailsOnAMissingFolder) {
  TempDir dir;
  Collector c;
  std::string error;
  EXPECT_FALSE(Watch::start(dir / "missing", true, c.handler(), error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST(WatchService, DroppingAWatchNeverWaitsForItsHandler) {
  TempDir dir;
  Collector c;
  std::string error;
  auto w = Watch::start(dir.path(), false, c.handler(), error);
  ASSERT_TRUE(w);
  // Taken before the file is made; otherwise the first report could pass through the handler
  // before the test blocks it.
  std::unique_lock gate(c.gate);
  dir.put("a.md", "x");
  // Polls for up to 5 seconds (500 times 10 ms) and goes on as soon as the handler has entered.
  for (int i = 0; i < 500 && c.entered == 0; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(c.entered, 1);  // the handler now waits for the gate we hold
  w.reset();                // must return although the handler is blocked
  gate.unlock();
  std::this_thread::sleep_for(100ms);
  dir.put("b.md", "x");
  std::this_thread::sleep_for(300ms);
  std::lock_guard lock(c.mu);
  // The blocked report about a.md may still be stored after the drop, so the list need not be
  // empty; only the file made later must not appear.
  for (auto& r : c.reports) EXPECT_FALSE(names(r, dir / "b.md"));
}

TEST(WatchService, OverflowIsReportedAndARecursiveWatchRescans) {
  TempDir dir;
  Collector c;
  std::string error;
  auto w = Watch::start(dir.path(), true, c.handler(), error);
  ASSERT_TRUE(w);
  std::unique_lock gate(c.gate);
  dir.put("first.md", "x");
  for (int i = 0; i < 500 && c.entered == 0; ++i) std::this_thread::sleep_for(10ms);
  // While the handler is held, more events than the kernel queues, and a
  // folder whose creation is lost in the overflow.
  for (int i = 0; i < 20000; ++i) std::ofstream(dir / ("f" + std::to_string(i)));
  dir.mkdir("late");
  gate.unlock();
  ASSERT_TRUE(c.wait_for([](auto& r) { return r.event.rescan; }, 30s));
  // An inotify watch covers one folder, not those below it. This file is therefore reported only
  // if the rescan put a watch on "late".
  std::string inside = dir.put("late/inside.md", "x");
  EXPECT_TRUE(c.wait_for([&](auto& r) { return names(r, inside); }));
}
