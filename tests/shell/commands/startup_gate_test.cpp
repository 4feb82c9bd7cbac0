/*
 * Tests the gate that makes early jobs run one at a time and lets later ones run side by side. The
 * first job to arrive sets a deadline five seconds ahead; jobs arriving before it queue for one
 * lock, and jobs arriving after it skip the lock. Named pipes keep chosen jobs running, a manual
 * clock moves the deadline, and a log shows order and overlap. The last test checks that ungated
 * work never queues behind the gate.
 */
#include "shell/commands/blocking.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <vector>

namespace lq::shell::commands {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A named pipe: reading it blocks until the test writes, so a job that reads
// it stays running exactly as long as the test wants.
class Fifo {
 public:
  explicit Fifo(const std::string& name) {
    // The process id keeps test runs side by side from sharing a pipe. A leftover of the same name
    // is removed first, because mkfifo fails on an existing path.
    path_ = fs::temp_directory_path() / ("lq-gate-" + std::to_string(::getpid()) + "-" + name);
    fs::remove(path_);
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  }
  ~Fifo() { fs::remove(path_); }
  // Blocks until release() (what a job does).
  std::string read() {
    // Opening a pipe for reading blocks until a writer opens it, which is what holds the job.
    std::ifstream in(path_);
    std::string s;
    std::getline(in, s);
    return s;
  }
  void release() {
    // Opening for writing waits for a reader in turn, so release() works even if the job has not
    // reached its read yet. With no job to read, it would block.
    std::ofstream out(path_);
    out << "done\n";
  }

 private:
  fs::path path_;
};

// A manual clock for the gate.
struct TestClock {
  std::atomic<int64_t> ms{1000000};
  StartupGate::Now now() {
    // The returned function points at this clock, so the clock must outlive the gate that calls
    // it.
    return [this] { return StartupGate::Clock::time_point(std::chrono::milliseconds(ms.load())); };
  }
};

// Records which jobs started and finished, and how many ran at once.
struct Log {
  std::mutex mu;
  std::vector<std::string> entries;
  int running = 0;
  int most_at_once = 0;
  void start(const std::string& name) {
    std::lock_guard lk(mu);
    entries.push_back("start " + name);
    // The count and its peak change under one lock, so two jobs that overlap cannot be missed.
    most_at_once = std::max(most_at_once, ++running);
  }
  void end(const std::string& name) {
    std::lock_guard lk(mu);
    entries.push_back("end " + name);
    --running;
  }
  std::vector<std::string> snapshot() {
    std::lock_guard lk(mu);
    return entries;
  }
};

class StartupGateTest : public ::testing::Test {
 protected:
  // Submits a job that logs its start, runs `work`, and logs its end; the
  // returned future holds its result.
  std::future<Result<std::string>> submit(const std::string& name, std::function<std::string()> work) {
    // Shared, because a promise cannot be copied and has to live until the callback runs, which
    // may be after submit() has returned.
    auto promise = std::make_shared<std::promise<Result<std::string>>>();
    auto fut = promise->get_future();
    run_gated_on<std::string>(
        gate, pool,
        [this, name, work]() -> Result<std::string> {
          log.start(name);
          // A destructor writes the end entry, so a throwing job is logged too, and the entry is
          // there before the result reaches the future.
          struct End {
            Log& log;
            std::string name;
            ~End() { log.end(name); }
          } end{log, name};
          return work();
        },
        [promise](Result<std::string> r) { promise->set_value(std::move(r)); });
    return fut;
  }

  TestClock clock;
  // Uses clock, which therefore has to be declared before it.
  StartupGate gate{clock.now()};
  ThreadPool pool{16, 10s};
  Log log;
};

TEST_F(StartupGateTest, TheFirstJobFixesTheDeadlineFromItsOwnArrival) {
  EXPECT_FALSE(gate.deadline());
  clock.ms = 50000;  // long after start
  auto f = submit("a", [] { return std::string("a"); });
  EXPECT_EQ(f.get().value(), "a");
  ASSERT_TRUE(gate.deadline());
  // Arrival at 50000 ms plus five seconds gives 55000; the time the gate spent idle before the
  // first job does not count.
  EXPECT_EQ(*gate.deadline(), StartupGate::Clock::time_point(55000ms));
}

TEST_F(StartupGateTest, JobsInTheSerialPeriodRunOneAtATimeInArrivalOrder) {
  Fifo first("first");
  auto a = submit("a", [&] { return first.read(); });
  while (log.snapshot().empty()) std::this_thread::sleep_for(1ms);  // a holds the lock and blocks
  clock.ms += 1000;
  auto b = submit("b", [] { return std::string("b"); });
  // 1000 + 3900 puts c at 4900 ms, just inside the five seconds, so it joins the queue behind b.
  clock.ms += 3900;  // 4.9 s in
  auto c = submit("c", [] { return std::string("c"); });
  // The clock now stands at 6900 ms. Whether a job queues is settled on its arrival and is not
  // looked at again.
  clock.ms += 2000;  // the deadline passes while b and c wait: they still wait
  // Gives a job that wrongly skipped the queue time to show up in the log.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(log.snapshot(), std::vector<std::string>{"start a"});
  EXPECT_EQ(gate.lock().waiting(), 2u);
  first.release();
  EXPECT_EQ(a.get().value(), "done");
  EXPECT_EQ(b.get().value(), "b");
  EXPECT_EQ(c.get().value(), "c");
  EXPECT_EQ(log.snapshot(), (std::vector<std::string>{"start a", "end a", "start b", "end b", "start c", "end c"}));
  EXPECT_EQ(log.most_at_once, 1);
  EXPECT_FALSE(gate.lock().locked());
}

TEST_F(StartupGateTest, AfterTheDeadlineJobsRunBesideTheOneHoldingTheLock) {
  Fifo first("late");
  auto a = submit("a", [&] { return first.read(); });
  while (log.snapshot().empty()) std::this_thread::sleep_for(1ms);
  // At 6000 ms the period is over, so b runs although a still holds the lock.
  clock.ms += 6000;
  auto b = submit("b", [] { return std::string("b"); });
  EXPECT_EQ(b.get().value(), "b") << "b must not wait for a";
  EXPECT_TRUE(gate.lock().locked());
  first.release();
  EXPECT_EQ(a.get().value(), "done");
}

TEST_F(StartupGateTest, AThrowingJobAnswersUnknownAndReleasesTheLock) {
  Fifo first("throw");
  auto a = submit("a", [&]() -> std::string {
    first.read();
    throw std::runtime_error("failed");
  });
  while (log.snapshot().empty()) std::this_thread::sleep_for(1ms);
  // Queued behind the job that will throw, so b can finish only if the lock is released on that
  // path too.
  auto b = submit("b", [] { return std::string("b"); });
  first.release();
  auto ra = a.get();
  ASSERT_FALSE(ra);
  EXPECT_EQ(ra.error(), AppError::Unknown);
  EXPECT_EQ(b.get().value(), "b");
  EXPECT_FALSE(gate.lock().locked());
}

TEST_F(StartupGateTest, WaitingJobsHoldNoThread) {
  Fifo first("threads");
  // If a queued job occupied a thread, one thread could not hold the blocked job and the fifty
  // behind it.
  ThreadPool small(1, 10s);  // one blocking thread in all
  run_gated_on<Unit>(gate, small, [&]() -> Status { first.read(); return Unit{}; },
                     [](Status) {});
  std::vector<std::future<Result<std::string>>> rest;
  for (int i = 0; i < 50; ++i) {
    auto p = std::make_shared<std::promise<Result<std::string>>>();
    rest.push_back(p->get_future());
    run_gated_on<std::string>(gate, small, [i] { return Result<std::string>(std::to_string(i)); },
                              [p](Result<std::string> r) { p->set_value(std::move(r)); });
  }
  // The clock stands still here, so the fifty jobs arrive within the serial period and wait in the
  // lock's queue, not in the pool.
  EXPECT_EQ(gate.lock().waiting(), 50u);
  EXPECT_LE(small.thread_count(), 1u);
  first.release();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(rest[i].get().value(), std::to_string(i));
}

TEST(RunBlocking, NeverWaitsForTheGate) {
  // Hold the process-wide gate with a job that blocks, then run ungated work.
  Fifo hold("global");
  std::promise<void> held_done;
  run_file_blocking<Unit>([&]() -> Status { hold.read(); return Unit{}; },
                          [&](Status) { held_done.set_value(); });
  std::promise<Result<int>> p;
  run_blocking<int>([] { return Result<int>(42); }, [&](Result<int> r) { p.set_value(std::move(r)); });
  auto f = p.get_future();
  EXPECT_EQ(f.get().value(), 42);
  hold.release();
  // The job and its callback refer to locals of this test, so it must wait for them before
  // returning.
  held_done.get_future().get();
}

}  // namespace
}  // namespace lq::shell::commands
