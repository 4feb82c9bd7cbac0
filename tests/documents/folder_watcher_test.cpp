/*
 * Watches real temporary folders and inspects the events and reference counts that WatchApp
 * exposes, then feeds hand-made reports straight to on_folder_event to test its filter. Real
 * changes are reported asynchronously, so those steps follow a fixed order: let earlier events
 * settle, clear the record, make one change, then wait.
 */
#include "documents/folder_watcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "documents/temp_dir.h"
#include "documents/watch_test_support.h"

using namespace std::chrono_literals;
using lq::test::TempDir;
using lq::test::WatchApp;

TEST(FolderWatch, ChangesDeepBelowAndInNewFoldersAreReported) {
  TempDir dir;
  dir.mkdir("top/one/two");
  WatchApp w;
  // The trailing slash is deliberate: the payload must repeat the path as it was given, not a
  // normalised form.
  std::string kept = dir.path() + "/top/";
  ASSERT_TRUE(lq::documents::watch_folder(w.app(), kept));

  dir.put("top/one/two/deep.md", "x");
  auto events = w.wait_for(1);
  ASSERT_GE(events.size(), 1u);
  EXPECT_EQ(events[0].event, "folder-changed");
  EXPECT_EQ(events[0].to, "*");
  EXPECT_EQ(events[0].payload.dump(), R"({"path":")" + kept + R"("})");

  // A folder made after the watch started is watched too.
  dir.mkdir("top/fresh");
  // Gives the watcher time to take in the new folder, and lets the event for its creation arrive
  // before the record is cleared. Otherwise that event could satisfy the next wait.
  std::this_thread::sleep_for(300ms);
  w.clear();
  dir.put("top/fresh/inside.txt", "not markdown, still a change");
  ASSERT_GE(w.wait_for(1).size(), 1u);

  // Writing a file's data is not a change of the folder.
  std::this_thread::sleep_for(300ms);
  w.clear();
  {
    // Append mode on an existing file changes only its data; no name in the folder is added or
    // removed.
    std::ofstream out(dir / "top/one/two/deep.md", std::ios::app);
    out << "more";
  }
  // Absence of an event can only be shown by waiting, so this pause must be long enough for a
  // wrong one to arrive.
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(w.events().empty());

  // Renames and removals are.
  std::filesystem::rename(dir / "top/one/two/deep.md", dir / "top/one/two/moved.md");
  ASSERT_GE(w.wait_for(1).size(), 1u);
  // A rename may produce more than one event; a late one must not be taken for the removal below.
  std::this_thread::sleep_for(200ms);
  w.clear();
  std::filesystem::remove(dir / "top/one/two/moved.md");
  ASSERT_GE(w.wait_for(1).size(), 1u);
  lq::documents::unwatch_folder_path(w.app(), kept);
}

TEST(FolderWatch, ReferenceCounts) {
  TempDir dir;
  WatchApp w;
  std::string error;
  ASSERT_TRUE(lq::documents::watch_folder_path(w.app(), dir.path(), error));
  // With and without the trailing slash the path leads to the same entry, so the second call
  // raises its count to 2 instead of adding another.
  ASSERT_TRUE(lq::documents::watch_folder_path(w.app(), dir.path() + "/", error));
  EXPECT_EQ(w.folders().entries.size(), 1u);
  EXPECT_EQ(w.folders().entries.begin()->second.ref_count, 2u);
  lq::documents::unwatch_folder_path(w.app(), dir.path());
  EXPECT_EQ(w.folders().entries.size(), 1u);
  lq::documents::unwatch_folder_path(w.app(), dir.path());
  EXPECT_TRUE(w.folders().entries.empty());
  // One release too many does nothing.
  lq::documents::unwatch_folder_path(w.app(), dir.path());
  EXPECT_TRUE(w.folders().entries.empty());
}

TEST(FolderWatch, MissingFolderIsLoggedAndRefused) {
  TempDir dir;
  WatchApp w;
  testing::internal::CaptureStderr();
  bool ok = lq::documents::watch_folder(w.app(), dir / "missing");
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(ok);
  EXPECT_EQ(log.rfind("[lumenquill] failed to watch folder: ", 0), 0u) << log;
  // A failed watch leaves no entry behind that would later need releasing.
  EXPECT_TRUE(w.folders().entries.empty());
}

TEST(FolderEvents, KindFilter) {
  WatchApp w;
  using lq::documents::EventKind;
  using lq::documents::ModifyKind;
  // Only access, data and metadata changes are held back; unspecific kinds such as Any and Other
  // are passed on.
  struct Case {
    EventKind kind;
    ModifyKind modify;
    bool sent;
  } cases[] = {
      {EventKind::Create, ModifyKind::Any, true},        {EventKind::Remove, ModifyKind::Any, true},
      {EventKind::Modify, ModifyKind::Any, true},        {EventKind::Modify, ModifyKind::Name, true},
      {EventKind::Modify, ModifyKind::Other, true},      {EventKind::Any, ModifyKind::Any, true},
      {EventKind::Other, ModifyKind::Any, true},         {EventKind::Access, ModifyKind::Any, false},
      {EventKind::Modify, ModifyKind::Data, false},      {EventKind::Modify, ModifyKind::Metadata, false},
  };
  for (const Case& c : cases) {
    // Clearing per case makes the count belong to one report. It is read right after the call, so
    // the event must be sent before on_folder_event returns.
    w.clear();
    lq::documents::WatchReport r;
    r.event.kind = c.kind;
    r.event.modify = c.modify;
    lq::documents::on_folder_event(w.app(), "/kept", r);
    EXPECT_EQ(w.events().size(), c.sent ? 1u : 0u) << static_cast<int>(c.kind) << " " << static_cast<int>(c.modify);
  }
  w.clear();
  // A report that carries an error sends no event to the windows.
  lq::documents::WatchReport error;
  error.error = "boom";
  lq::documents::on_folder_event(w.app(), "/kept", error);
  EXPECT_TRUE(w.events().empty());
}
