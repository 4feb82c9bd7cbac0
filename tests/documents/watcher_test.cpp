/*
 * Checks how changes of a watched document become "file-external-change" events. The
 * DocumentEvents tests call on_watched_file_event directly with made-up reports; clock and sleep
 * are replaced, so a wait takes no real time and windows can be tested to the millisecond. What
 * decides the outcome is the entry in WatcherState: the last known time, the last event sent and
 * the windows opened by the host's own saves. The later tests start real watches through
 * watch_path or watch_document, mostly with real inotify events, and so need real pauses.
 */
#include "documents/watcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "base/file_time.h"
#include "base/path_text.h"
#include "documents/temp_dir.h"
#include "documents/watch_test_support.h"
#include "documents/write_document.h"

using namespace std::chrono_literals;
using lq::test::TempDir;
using lq::test::WatchApp;
using lq::documents::EventKind;
using lq::documents::ModifyKind;
using lq::documents::WatchReport;

namespace {

// Splits the milliseconds into seconds and nanoseconds: 2000020 becomes 2000 s and 20000000 ns.
void set_mtime_ms(const std::string& p, uint64_t ms) {
  struct timespec t[2] = {{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000},
                          {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000}};
  utimensat(AT_FDCWD, p.c_str(), t, 0);
}

// Builds a report without touching the disk. A test that needs an error or a rescan sets that
// field itself.
WatchReport event(EventKind kind, std::vector<std::string> paths, ModifyKind m = ModifyKind::Any) {
  WatchReport r;
  r.event.kind = kind;
  r.event.modify = m;
  r.event.paths = std::move(paths);
  return r;
}

// The handler's algorithm, driven with made-up reports and a clock the test
// moves; the entry has no live watch.
class DocumentEvents : public testing::Test {
 protected:
  // The entry starts out knowing the file's real time, 1000000, so a report sends nothing until a
  // test changes the file.
  void SetUp() override {
    doc_ = dir_.put("doc.md", "x");
    set_mtime_ms(doc_, 1000000);
    w_.state().now = [this] { return now_; };
    // The handler's wait moves the test's clock; `during_wait` runs meanwhile.
    w_.state().sleep = [this](lq::documents::MonoClock::duration d) {
      waits_.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(d));
      // The clock moves before the callback runs, so during_wait_ acts at the end of the wait,
      // just before the handler looks at the file again.
      now_ += d;
      if (during_wait_) during_wait_();
    };
    lq::documents::WatchEntry e;
    e.kept_path = doc_;
    e.ref_count = 1;
    e.last_modified_ms = 1000000;
    // The table is keyed by path_key, while the entry keeps the path as it was given; the events
    // carry the latter.
    w_.state().entries.emplace(lq::path_key(doc_), std::move(e));
  }
  // Changes the file's time without telling the handler; a test follows it with fire() to deliver
  // the report.
  void touch(uint64_t ms) { set_mtime_ms(doc_, ms); }
  void fire(EventKind k = EventKind::Modify) { lq::documents::on_watched_file_event(w_.app(), doc_, event(k, {doc_})); }
  // "removed/modifiedMs" of each event sent so far.
  std::vector<std::string> sent() {
    // Gives for example "changed/2000000" or "removed/0", and checks on the way that each event
    // has the right name, goes to all windows and carries the document's path.
    std::vector<std::string> out;
    for (auto& e : w_.events()) {
      EXPECT_EQ(e.event, "file-external-change");
      EXPECT_EQ(e.to, "*");
      EXPECT_EQ(e.payload["path"], doc_);
      out.push_back(std::string(e.payload["removed"].get<bool>() ? "removed/" : "changed/") +
                    std::to_string(e.payload["modifiedMs"].get<uint64_t>()));
    }
    return out;
  }
  // Valid only while the entry exists, so not after the last unwatch. There is no lock here
  // because these tests run the handler on their own thread.
  lq::documents::WatchEntry& entry() { return w_.state().entries.begin()->second; }

  TempDir dir_;
  WatchApp w_;
  std::string doc_;
  lq::documents::MonoClock::time_point now_ = lq::documents::MonoClock::time_point(100s);
  std::vector<std::chrono::milliseconds> waits_;
  std::function<void()> during_wait_;
};

}  // namespace

TEST_F(DocumentEvents, ChangesAreReportedOnceAndDebounced) {
  fire();  // the time already known
  EXPECT_EQ(sent(), std::vector<std::string>{});
  touch(2000000);
  fire();
  EXPECT_EQ(sent(), std::vector<std::string>{"changed/2000000"});
  EXPECT_EQ(w_.events()[0].payload.dump(), R"({"path":")" + doc_ + R"(","removed":false,"modifiedMs":2000000})");
  // One millisecond short of the 300 ms debounce, which is why the wait recorded below is exactly
  // 1 ms.
  now_ += 299ms;
  touch(3000000);
  // Had the new time been stored before the wait, the second look would take it as known and the
  // change would never be sent.
  during_wait_ = [this] { EXPECT_EQ(entry().last_modified_ms, 2000000u); };
  fire();  // held back, not stored, and looked at again when the debounce is over
  EXPECT_EQ(waits_, std::vector<std::chrono::milliseconds>{1ms});
  EXPECT_EQ(sent(), (std::vector<std::string>{"changed/2000000", "changed/3000000"}));
  during_wait_ = nullptr;
  now_ += 300ms;
  touch(4000000);
  fire();  // at exactly 300 ms the window is over: reported without a wait
  EXPECT_EQ(waits_.size(), 1u);
  EXPECT_EQ(sent(), (std::vector<std::string>{"changed/2000000", "changed/3000000", "changed/4000000"}));
}

// Another program rewrites the document in place: it truncates it, then
// writes it 20 ms later. The write comes inside the debounce; when the
// debounce is over the document is looked at again and the time of the write
// reported, so a writer who keeps their own text after the question
// acknowledges the time the file really has.
TEST_F(DocumentEvents, ARewriteInPlaceIsReportedWithTheTimeOfTheWrite) {
  touch(2000000);  // truncated
  fire();
  now_ += 20ms;
  touch(2000020);  // written
  fire();
  // The first event went out 20 ms ago, so 280 of the 300 ms remain.
  EXPECT_EQ(waits_, std::vector<std::chrono::milliseconds>{280ms});
  EXPECT_EQ(sent(), (std::vector<std::string>{"changed/2000000", "changed/2000020"}));
  EXPECT_EQ(entry().last_modified_ms, 2000020u);
  fire();  // a later report of the same write
  EXPECT_EQ(sent().size(), 2u);
}

TEST_F(DocumentEvents, ALookAfterTheDebounceThatFindsNothingNewSendsNothing) {
  struct Case {
    const char* what;
    std::function<void()> during_wait;
  };
  const Case cases[] = {
      {"the file back at the reported time", [this] { touch(2000000); }},
      {"the host saved over it meanwhile",
       [this] {
         // The save stores its own time, 4000000, in the entry, and the second look then finds the
         // file at just that time.
         lq::documents::suppress_change_events(w_.state(), doc_);
         touch(4000000);
         lq::documents::record_saved_mtime(w_.state(), doc_, 4000000);
       }},
      {"a removal held back and the file still gone", [this] { std::remove(doc_.c_str()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w_.clear();
    dir_.put("doc.md", "x");
    {
      // Clearing the events does not reset the entry. Without this, the event of the previous case
      // would decide whether the first report of this one is held back.
      std::lock_guard lock(w_.state().mu);
      entry().last_emit_at.reset();
      entry().last_emitted_removed.reset();
      entry().last_modified_ms = 1000000;
    }
    // The setup depends on how the case's description begins, so rewording a removal case changes
    // what it tests.
    bool removal = std::string(c.what).rfind("a removal", 0) == 0;
    if (removal) {
      std::remove(doc_.c_str());
      fire(EventKind::Remove);
    } else {
      touch(2000000);
      fire();
      // This newer time makes the next report worth holding back; the callback then changes what
      // the second look finds.
      touch(3000000);
    }
    now_ += 50ms;
    during_wait_ = c.during_wait;
    fire(removal ? EventKind::Remove : EventKind::Modify);
    during_wait_ = nullptr;
    // Just the first event of the case is left; the report that was held back added none.
    EXPECT_EQ(sent(), std::vector<std::string>{removal ? "removed/0" : "changed/2000000"});
    now_ += 1s;
  }
}

TEST_F(DocumentEvents, AWatchGivenBackDuringTheWaitReportsNothing) {
  touch(2000000);
  fire();
  now_ += 20ms;
  touch(3000000);
  // The entry has a single reference, so this removes it while the handler waits. The handler must
  // look it up again afterwards; a reference kept across the wait would dangle.
  during_wait_ = [this] { lq::documents::unwatch_path(w_.state(), doc_); };
  fire();
  EXPECT_EQ(sent(), std::vector<std::string>{"changed/2000000"});
}

TEST_F(DocumentEvents, RemovalAndRecreation) {
  std::remove(doc_.c_str());
  fire(EventKind::Remove);
  now_ += 10ms;
  fire(EventKind::Remove);
  dir_.put("doc.md", "again");
  set_mtime_ms(doc_, 5000000);
  now_ += 10ms;
  // The file has the time 5000000 by now, and the event carries that time, not the 0 of the
  // removal.
  fire(EventKind::Create);  // a different "removed" value is not held back
  EXPECT_EQ(sent(), (std::vector<std::string>{"removed/0", "changed/5000000"}));
}

TEST_F(DocumentEvents, OwnSaveIsQuiet) {
  lq::documents::suppress_change_events(w_.state(), doc_);
  touch(2000000);
  fire();  // inside the save window: stored only
  // The time is stored although nothing is sent; otherwise the same change would be reported once
  // the window is over.
  EXPECT_EQ(entry().last_modified_ms, 2000000u);
  lq::documents::record_saved_mtime(w_.state(), doc_, 2000000);
  // Recording the save closes the window at once, so a change by another program right after it is
  // not hidden.
  EXPECT_FALSE(entry().suppress_changes_until);
  // Far past both the window and the debounce, so only the stored time can keep the next report
  // quiet.
  now_ += 2s;
  fire();  // later report of the recorded time
  EXPECT_EQ(sent(), std::vector<std::string>{});
}

TEST_F(DocumentEvents, SaveWindowEndsStrictlyAndDoesNotHideRemovals) {
  lq::documents::suppress_change_events(w_.state(), doc_);  // a save refused by its conflict test: no record
  // The window lasts 500 ms. At 499 ms the change is stored silently; one millisecond later it is
  // over and the next change is sent. No debounce interferes, as no event has been sent before.
  now_ += 499ms;
  touch(2000000);
  fire();
  EXPECT_EQ(sent(), std::vector<std::string>{});
  now_ += 1ms;
  touch(3000000);
  fire();
  EXPECT_EQ(sent(), std::vector<std::string>{"changed/3000000"});

  // The second is there to get past the debounce of the event just sent. The window now opened
  // covers changes only, so a removal inside it is still reported.
  w_.clear();
  now_ += 1s;
  lq::documents::suppress_change_events(w_.state(), doc_);
  std::remove(doc_.c_str());
  fire(EventKind::Remove);
  EXPECT_EQ(sent(), std::vector<std::string>{"removed/0"});
}

TEST_F(DocumentEvents, RenameByTheHostSilencesEverything) {
  lq::documents::suppress_all_events(w_.state(), doc_);
  std::remove(doc_.c_str());
  fire(EventKind::Remove);
  // The removal is noted as time 0 although no event was sent.
  EXPECT_EQ(entry().last_modified_ms, 0u);
  now_ += 500ms;
  // The stored time is already 0, yet the removal is sent once the window is over: a removal is
  // not dropped for matching the stored time.
  fire(EventKind::Remove);
  EXPECT_EQ(sent(), std::vector<std::string>{"removed/0"});
}

TEST_F(DocumentEvents, OnlyTheDocumentsOwnEventsCount) {
  // The file really has a new time, so if one of the reports below were accepted by mistake, an
  // event would show it.
  touch(2000000);
  // On a case-sensitive file system this is another file, so the names must be compared exactly.
  std::string upper = dir_ / "DOC.md";
  lq::documents::on_watched_file_event(w_.app(), doc_, event(EventKind::Modify, {dir_ / "other.md"}));
  lq::documents::on_watched_file_event(w_.app(), doc_, event(EventKind::Modify, {upper}));
  lq::documents::on_watched_file_event(w_.app(), doc_, event(EventKind::Modify, {}));
  lq::documents::on_watched_file_event(w_.app(), doc_, event(EventKind::Access, {doc_}));
  lq::documents::on_watched_file_event(w_.app(), doc_, event(EventKind::Any, {doc_}));
  lq::documents::on_watched_file_event(w_.app(), doc_, event(EventKind::Other, {doc_}));
  // An error report names no file and must be dropped without touching the entry.
  WatchReport error;
  error.error = "boom";
  lq::documents::on_watched_file_event(w_.app(), doc_, error);
  EXPECT_EQ(sent(), std::vector<std::string>{});
  // A rename names old and new separately; the new name matches.
  lq::documents::on_watched_file_event(w_.app(), doc_, event(EventKind::Modify, {dir_ / ".doc.md.1.tmp", doc_}, ModifyKind::Name));
  EXPECT_EQ(sent(), std::vector<std::string>{"changed/2000000"});
  // After an overflow the service names no file: the document is checked anyway.
  w_.clear();
  // Gets past the debounce of the event above, so that silence after the next report comes from
  // its kind alone.
  now_ += 1s;
  touch(3000000);
  WatchReport rescan = event(EventKind::Other, {});
  rescan.event.rescan = true;
  lq::documents::on_watched_file_event(w_.app(), doc_, rescan);
  EXPECT_EQ(sent(), std::vector<std::string>{});  // kind other is dropped first
  rescan.event.kind = EventKind::Modify;
  lq::documents::on_watched_file_event(w_.app(), doc_, rescan);
  EXPECT_EQ(sent(), std::vector<std::string>{"changed/3000000"});
}

TEST_F(DocumentEvents, ReportsAfterTheLastUnwatchAreDropped) {
  // The fixture's entry has one reference, so this removes it; a report that is already on its way
  // then finds no entry and ends there.
  lq::documents::unwatch_path(w_.state(), doc_);
  touch(2000000);
  fire();
  EXPECT_EQ(sent(), std::vector<std::string>{});
}

TEST(DocumentWatch, ReferenceCountsAndKeptPath) {
  TempDir dir;
  WatchApp w;
  std::string doc = dir.put("a.md", "x");
  // Both spellings lead to the same key, so the second watch raises the count of the first entry
  // instead of adding one.
  std::string other_spelling = dir.path() + "//./a.md";
  std::string error;
  ASSERT_TRUE(lq::documents::watch_path(w.app(), doc, error));
  ASSERT_TRUE(lq::documents::watch_path(w.app(), other_spelling, error));
  ASSERT_EQ(w.state().entries.size(), 1u);
  EXPECT_EQ(w.state().entries.begin()->second.ref_count, 2u);
  // The first spelling is kept, as this is the path the events name.
  EXPECT_EQ(w.state().entries.begin()->second.kept_path, doc);
  // Releasing works with either spelling, and the watch goes only when the count reaches zero.
  lq::documents::release_document_watch(w.app(), other_spelling);
  EXPECT_EQ(w.state().entries.size(), 1u);
  lq::documents::release_document_watch(w.app(), doc);
  EXPECT_TRUE(w.state().entries.empty());
  lq::documents::release_document_watch(w.app(), doc);  // nothing left: nothing happens
  EXPECT_TRUE(w.state().entries.empty());
}

TEST(DocumentWatch, MissingFolderIsLoggedAndRefused) {
  TempDir dir;
  WatchApp w;
  testing::internal::CaptureStderr();
  // Unlike a missing file in an existing folder, which can be watched, a missing folder is
  // refused, and no entry may stay behind.
  bool ok = lq::documents::watch_document(w.app(), dir / "missing/a.md");
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(ok);
  EXPECT_EQ(log.rfind("[lumenquill] failed to watch file: ", 0), 0u) << log;
  EXPECT_TRUE(w.state().entries.empty());
}

// The whole path with real inotify events; timings are generous.
TEST(DocumentWatch, OutsideChangesReachEveryWindowAndOwnSavesDoNot) {
  TempDir dir;
  WatchApp w;
  std::string doc = dir / "later.md";  // does not exist yet
  ASSERT_TRUE(lq::documents::watch_document(w.app(), doc));
  // Zero stands for a file that is not there, so its creation counts as a change.
  EXPECT_EQ(w.state().entries.begin()->second.last_modified_ms, 0u);

  dir.put("later.md", "created by someone else");
  auto events = w.wait_for(1);
  // At least one, not exactly one: creating the file and writing into it can be seen as two
  // changes.
  ASSERT_GE(events.size(), 1u);
  EXPECT_EQ(events[0].event, "file-external-change");
  EXPECT_EQ(events[0].payload["path"], doc);
  EXPECT_FALSE(events[0].payload["removed"].get<bool>());

  // The host's own save: suppress, write, record. Nothing reaches the pages.
  std::this_thread::sleep_for(400ms);
  // Cleared only after the 400 ms pause, so a second look after the 300 ms debounce cannot add a
  // late event to the new list.
  w.clear();
  // The order matters: reports arrive on another thread and can come before the write returns, so
  // the window must be open first. The exact time is known only afterwards and is recorded then.
  lq::documents::suppress_change_events(w.state(), doc);
  auto saved = lq::documents::write_document_file(doc, "saved by us", std::nullopt, std::nullopt, lq::documents::Encoding::Utf8);
  ASSERT_TRUE(saved.ok());
  lq::documents::record_saved_mtime(w.state(), doc, saved->modified_ms);
  // Longer than the 500 ms window, so a report that came late would show up as well.
  std::this_thread::sleep_for(800ms);
  EXPECT_TRUE(w.events().empty());

  std::remove(doc.c_str());
  events = w.wait_for(1);
  // One removal can cause several raw reports, but the pages get a single event.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].payload["removed"].get<bool>());
  EXPECT_EQ(events[0].payload["modifiedMs"], 0);
  lq::documents::release_document_watch(w.app(), doc);
}

// Another program rewrites the document in place (truncate, then write 20 ms
// later), with real inotify events: the last report carries the time of the
// write.
TEST(DocumentWatch, ARewriteInPlaceEndsReportedWithTheTimeOfTheWrite) {
  TempDir dir;
  WatchApp w;
  std::string doc = dir.put("a.md", "our text");
  // An old time, so the truncation surely gives the file a time that differs from the stored one.
  set_mtime_ms(doc, 1000000);
  ASSERT_TRUE(lq::documents::watch_document(w.app(), doc));
  { std::ofstream truncated(doc, std::ios::trunc); }
  std::this_thread::sleep_for(20ms);
  { std::ofstream(doc, std::ios::app) << "their text"; }
  struct stat st {};
  ASSERT_EQ(stat(doc.c_str(), &st), 0);
  // Read after the stream is closed, so this is the time the file ends up with; the last event
  // must carry it.
  const uint64_t written_ms = lq::millis_since_epoch(st.st_mtim);
  auto until = std::chrono::steady_clock::now() + 3s;
  std::vector<lq::fw::fake::RecordedEvent> events;
  while (std::chrono::steady_clock::now() < until) {
    // Asks for one event more than seen so far, so each round ends with a new event or after 100
    // ms. How many events come depends on timing; only the last one is compared, and the loop
    // gives up after 3 seconds.
    events = w.wait_for(events.size() + 1, 100ms);
    if (!events.empty() && events.back().payload["modifiedMs"] == written_ms) break;
  }
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().payload["modifiedMs"], written_ms);
  EXPECT_FALSE(events.back().payload["removed"].get<bool>());
  lq::documents::release_document_watch(w.app(), doc);
}

// The document's folder goes and comes back; real inotify events.
TEST(DocumentWatch, SurvivesItsFolderGoingAndComingBack) {
  // The two functions get the test folder and act on the disk as another program would.
  struct Case {
    const char* name;
    const char* doc;  // below the test folder
    std::function<void(const TempDir&)> take_away;
    std::function<void(const TempDir&)> bring_back;
  };
  namespace fs = std::filesystem;
  const Case cases[] = {
      {"removed, then made again with the file", "notes/doc.md",
       [](const TempDir& d) { fs::remove_all(d / "notes"); },
       [](const TempDir& d) { d.put("notes/doc.md", "back"); }},
      {"renamed away, then renamed back", "notes/doc.md",
       [](const TempDir& d) { fs::rename(d / "notes", d / "moved"); },
       [](const TempDir& d) { fs::rename(d / "moved", d / "notes"); }},
      {"a parent removed, then the folders made again one by one", "a/b/doc.md",
       [](const TempDir& d) { fs::remove_all(d / "a"); },
       [](const TempDir& d) {
         // The pauses let the watch see "a" while "a/b" is still missing, so it has to follow the
         // folders down one at a time.
         fs::create_directory(d / "a");
         std::this_thread::sleep_for(100ms);
         fs::create_directory(d / "a/b");
         std::this_thread::sleep_for(100ms);
         d.put("a/b/doc.md", "back");
       }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WatchApp w;
    const std::string doc = dir.put(c.doc, "first");
    ASSERT_TRUE(lq::documents::watch_document(w.app(), doc)) << c.name;
    c.take_away(dir);
    auto events = w.wait_for(1);
    // Losing the folder counts as the document's removal and is sent once, even when the file
    // itself was only moved along with it.
    ASSERT_EQ(events.size(), 1u) << c.name;
    EXPECT_TRUE(events[0].payload["removed"].get<bool>()) << c.name;
    std::this_thread::sleep_for(400ms);  // past the debounce
    c.bring_back(dir);
    events = w.wait_for(2);
    // The return is a single event too, naming the document by its original path.
    ASSERT_EQ(events.size(), 2u) << c.name;
    EXPECT_EQ(events[1].payload["path"], doc) << c.name;
    EXPECT_FALSE(events[1].payload["removed"].get<bool>()) << c.name;
    EXPECT_NE(events[1].payload["modifiedMs"], 0) << c.name;

    // And the watch keeps working on the folder it is back on.
    std::this_thread::sleep_for(400ms);
    struct stat st {};
    stat(doc.c_str(), &st);
    // Five seconds past the file's own whole second, so the new time differs from the reported one
    // whatever its milliseconds were.
    set_mtime_ms(doc, static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000 + 5000);
    events = w.wait_for(3);
    // This third event shows that a watch is active on the returned folder, and not just that its
    // return was noticed.
    ASSERT_EQ(events.size(), 3u) << c.name;
    EXPECT_FALSE(events[2].payload["removed"].get<bool>()) << c.name;
    lq::documents::release_document_watch(w.app(), doc);
  }
}
