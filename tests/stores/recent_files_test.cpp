/*
 * Checks the recent-files store, from its JSON text up to the functions that add, fetch, update,
 * remove and clear entries. A test fills recent-files.json by hand or through those functions,
 * then compares the returned list with what the file holds. New entries go to the front and adding
 * enforces the limit of twelve, while fetching drops paths that are gone. A file that does not fit
 * the format is set aside with a message on stderr, and the work goes on from an empty list.
 */
#include "stores/recent_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "stores/json_store.h"
#include "stores/store_test_app.h"

using lq::stores::RecentEntry;
using lq::test::capture_stderr;

namespace {

struct RecentFilesTest : ::testing::Test {
  lq::test::StoreTestApp t;

  std::vector<std::string> paths(const std::vector<RecentEntry>& entries) {
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e.path);
    return out;
  }
  // Loads through the store layer instead of get_recent_files, so nothing is pruned and made-up
  // paths such as /f1.md stay visible. The load still moves a damaged file away.
  std::vector<std::string> stored_paths() {
    return paths(lq::stores::load_store<lq::stores::RecentFilesStore>(t.file("recent-files.json")).entries);
  }
  // Creates a real file, so that the entry survives the pruning in get_recent_files.
  std::string existing(const std::string& name) { return t.dir.put(name, "x"); }
  // The store text for entries given as {path, ms}.
  std::string store_text(const std::vector<std::pair<std::string, int>>& entries) {
    lq::stores::RecentStore s;
    for (auto& [p, ms] : entries) s.entries.push_back({p, static_cast<uint64_t>(ms), std::nullopt, std::nullopt});
    return *lq::write_json_text(lq::stores::RecentFilesStore::write(s), lq::JsonLayout::Pretty);
  }
};

}  // namespace

TEST_F(RecentFilesTest, StoredTextWithAndWithoutViewState) {
  lq::stores::RecentStore s;
  s.entries.push_back({"/d/a.md", 1700000000000, 42, 12.5f});
  // Unset view state leaves its two keys out instead of writing null. The path holds one
  // backslash, which JSON escaping doubles.
  s.entries.push_back({"C:\\x.md", 5, std::nullopt, std::nullopt});
  EXPECT_EQ(*lq::write_json_text(lq::stores::RecentFilesStore::write(s), lq::JsonLayout::Pretty),
            "{\n"
            "  \"entries\": [\n"
            "    {\n"
            "      \"path\": \"/d/a.md\",\n"
            "      \"lastOpenedMs\": 1700000000000,\n"
            "      \"cursorPos\": 42,\n"
            "      \"scrollTop\": 12.5\n"
            "    },\n"
            "    {\n"
            "      \"path\": \"C:\\\\x.md\",\n"
            "      \"lastOpenedMs\": 5\n"
            "    }\n"
            "  ]\n"
            "}");
  EXPECT_EQ(*lq::write_json_text(lq::stores::RecentFilesStore::write({}), lq::JsonLayout::Pretty), "{\n  \"entries\": []\n}");
}

TEST_F(RecentFilesTest, ReadingRules) {
  struct Case {
    const char* text;
    bool ok;
    size_t count;
  };
  // A missing entries key means an empty list, but null is refused. Store and entry may both be
  // arrays by position: in [[["/a",1]]] the outer array is the store, the next its entries, the
  // inner one an entry whose view state is left off. Unknown keys are ignored, repeated keys are
  // refused at both levels, and cursorPos must fit 32 bits.
  const Case cases[] = {
      {"{}", true, 0},
      {"{\"entries\":[{\"path\":\"/a\",\"lastOpenedMs\":1}]}", true, 1},
      {"{\"entries\":[{\"path\":\"/a\",\"lastOpenedMs\":1,\"cursorPos\":null,\"scrollTop\":null,\"x\":1}]}", true, 1},
      {"{\"entries\":[[\"/a\",1,3,2.5]]}", true, 1},
      {"[[[\"/a\",1]]]", true, 1},
      {"{\"entries\":null}", false, 0},
      {"{\"entries\":[{\"path\":\"/a\"}]}", false, 0},
      {"{\"entries\":[{\"path\":\"/a\",\"lastOpenedMs\":-1}]}", false, 0},
      {"{\"entries\":[{\"path\":\"/a\",\"lastOpenedMs\":1.5}]}", false, 0},
      {"{\"entries\":[{\"path\":\"/a\",\"lastOpenedMs\":1,\"cursorPos\":4294967296}]}", false, 0},
      {"{\"entries\":[{\"path\":\"/a\",\"lastOpenedMs\":1,\"path\":\"/b\"}]}", false, 0},
      {"{\"entries\":[],\"entries\":[]}", false, 0},
  };
  for (const Case& c : cases) {
    t.put("recent-files.json", c.text);
    std::string log = capture_stderr([&] { EXPECT_EQ(stored_paths().size(), c.count) << c.text; });
    // Accepted text must load silently and stay where it is; refused text must be reported and its
    // file moved from this name.
    EXPECT_EQ(log.empty(), c.ok) << c.text << log;
    EXPECT_EQ(t.exists("recent-files.json"), c.ok) << c.text;
  }
}

TEST_F(RecentFilesTest, AddMovesToTheFrontWithoutViewStateAndKeepsTwelve) {
  // Thirteen adds against a limit of twelve: /f0.md, the oldest, falls off the end and the list
  // runs from /f12.md down to /f1.md.
  for (int i = 0; i < 13; ++i) ASSERT_TRUE(lq::stores::add_recent_file(t.app, "/f" + std::to_string(i) + ".md").ok());
  auto list = stored_paths();
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list.front(), "/f12.md");
  EXPECT_EQ(list.back(), "/f1.md");

  // View state is set first so that the next add can be seen to clear it. The path is already
  // listed, so the entry moves to the front and the count stays at twelve.
  ASSERT_TRUE(lq::stores::update_recent_file_view_state(t.app, "/f5.md", 10, 20.5f).ok());
  auto again = lq::stores::add_recent_file(t.app, "/f5.md");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->size(), 12u);
  EXPECT_EQ(again->front().path, "/f5.md");
  EXPECT_FALSE(again->front().cursorPos);
  EXPECT_FALSE(again->front().scrollTop);
  // The bound tells milliseconds from seconds: a current time in seconds is near 1.7e9, far below
  // 1.6e12.
  EXPECT_GT(again->front().lastOpenedMs, 1600000000000u);
  EXPECT_EQ(paths(*again), stored_paths());
}

TEST_F(RecentFilesTest, PathsAreComparedByteForByte) {
  ASSERT_TRUE(lq::stores::add_recent_file(t.app, "/d/A.md").ok());
  ASSERT_TRUE(lq::stores::add_recent_file(t.app, "/d/a.md").ok());
  ASSERT_TRUE(lq::stores::add_recent_file(t.app, "/d//a.md").ok());
  // Paths are not normalized, so /d//a.md and /d/a.md are two entries although they name the same
  // file, and removing one leaves the other.
  EXPECT_EQ(stored_paths(), (std::vector<std::string>{"/d//a.md", "/d/a.md", "/d/A.md"}));
  auto after = lq::stores::remove_recent_file(t.app, "/d/a.md");
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(paths(*after), (std::vector<std::string>{"/d//a.md", "/d/A.md"}));
}

TEST_F(RecentFilesTest, GetPrunesMissingPathsAndWritesOnlyWhenSomethingWent) {
  std::vector<std::pair<std::string, int>> entries;
  for (int i = 0; i < 20; ++i) entries.push_back({existing("f" + std::to_string(i) + ".md"), i});
  // A folder counts as an existing path, so it is the 21st entry that stays. The list is written
  // by hand because adding would cut it to twelve.
  entries.push_back({t.dir.mkdir("folder"), 99});
  const std::string text = store_text(entries);
  t.put("recent-files.json", text);
  struct stat before {};
  // Replacing a file by rename gives it another inode, so an equal number before and after shows
  // that no such save took place; the text comparison covers a write in place.
  stat(t.file("recent-files.json").c_str(), &before);

  auto all = lq::stores::get_recent_files(t.app);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(all->size(), 21u);  // not cut to twelve
  struct stat after {};
  stat(t.file("recent-files.json").c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);  // not rewritten
  EXPECT_EQ(t.text("recent-files.json"), text);

  // One missing path is enough to cause a write: 20 entries remain, and the file must match the
  // returned list.
  unlink(entries[3].first.c_str());
  auto pruned = lq::stores::get_recent_files(t.app);
  ASSERT_TRUE(pruned.ok());
  EXPECT_EQ(pruned->size(), 20u);
  EXPECT_EQ(stored_paths(), paths(*pruned));
}

TEST_F(RecentFilesTest, GetKeepsPathsWhoseTestFails) {
  std::string hidden = t.dir.put("locked/a.md", "x");
  // With mode 0 on the folder, looking up the file inside fails for lack of permission, which does
  // not prove that it is gone. The entry is therefore kept, while gone.md, which is plainly
  // missing, is dropped.
  chmod((t.dir / "locked").c_str(), 0);
  ASSERT_TRUE(lq::test::give_to_ordinary_user(t.put("recent-files.json", store_text({{hidden, 1}, {t.dir / "gone.md", 2}}))));
  std::optional<lq::Result<std::vector<RecentEntry>>> list;
  // Root ignores permission bits, so the call has to run as an ordinary user, who was given the
  // store file above in order to read and replace it.
  ASSERT_TRUE(lq::test::as_ordinary_user({t.dir.path(), t.dir / "app"}, [&] { list.emplace(lq::stores::get_recent_files(t.app)); }));
  // Restored before the list is checked, so a failed check there does not leave the folder locked.
  chmod((t.dir / "locked").c_str(), 0700);
  ASSERT_TRUE(list->ok());
  EXPECT_EQ(paths(**list), (std::vector<std::string>{hidden}));
}

TEST_F(RecentFilesTest, RemoveAndUpdateAlwaysWrite) {
  // Removing an unlisted path succeeds and still writes, which creates the file when there was
  // none.
  auto removed = lq::stores::remove_recent_file(t.app, "/nope.md");
  ASSERT_TRUE(removed.ok());
  EXPECT_TRUE(removed->empty());
  EXPECT_EQ(t.text("recent-files.json"), "{\n  \"entries\": []\n}");

  ASSERT_TRUE(lq::stores::add_recent_file(t.app, "/a.md").ok());
  const std::string one = t.text("recent-files.json");
  ASSERT_TRUE(lq::stores::update_recent_file_view_state(t.app, "/other.md", 1, 1.0f).ok());
  // Updating an unlisted path adds no entry.
  EXPECT_EQ(t.text("recent-files.json"), one);

  ASSERT_TRUE(lq::stores::update_recent_file_view_state(t.app, "/a.md", 7, 3.25f).ok());
  EXPECT_NE(t.text("recent-files.json").find("\"cursorPos\": 7,\n      \"scrollTop\": 3.25\n"), std::string::npos);
  // Empty values erase the stored view state. Getting the earlier text back exactly also shows
  // that updates leave lastOpenedMs alone.
  ASSERT_TRUE(lq::stores::update_recent_file_view_state(t.app, "/a.md", std::nullopt, std::nullopt).ok());
  EXPECT_EQ(t.text("recent-files.json"), one);
}

TEST_F(RecentFilesTest, UpdateWithoutAStoreCreatesAnEmptyOne) {
  ASSERT_TRUE(lq::stores::update_recent_file_view_state(t.app, "/a.md", 1, std::nullopt).ok());
  EXPECT_EQ(t.text("recent-files.json"), "{\n  \"entries\": []\n}");
}

TEST_F(RecentFilesTest, ClearReplacesADamagedFileWithoutReportingIt) {
  t.put("recent-files.json", "{ damaged");
  // Clearing does not report the damaged content or set it aside, hence the empty log and the
  // single file name left.
  std::string log = capture_stderr([&] { ASSERT_TRUE(lq::stores::clear_recent_files(t.app).ok()); });
  EXPECT_EQ(log, "");
  EXPECT_EQ(t.text("recent-files.json"), "{\n  \"entries\": []\n}");
  EXPECT_EQ(t.names().size(), 1u);
}

TEST_F(RecentFilesTest, ADamagedStoreIsSetAsideAndTheCommandGoesOn) {
  // This is valid JSON, but the entry lacks lastOpenedMs, and that makes the whole store count as
  // damaged.
  t.put("recent-files.json", "{\"entries\":[{\"path\":\"/a.md\"}]}");
  std::string log = capture_stderr([&] {
    auto list = lq::stores::add_recent_file(t.app, "/b.md");
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(paths(*list), (std::vector<std::string>{"/b.md"}));
  });
  EXPECT_NE(log.find("corrupt store at"), std::string::npos);
  EXPECT_EQ(t.names().size(), 2u);  // the new store and the one set aside
}

TEST_F(RecentFilesTest, FailuresComeBackAsKinds) {
  t.app.set_app_data_dir(std::nullopt);
  EXPECT_EQ(lq::stores::get_recent_files(t.app).error(), lq::AppError::Unknown);
  EXPECT_EQ(lq::stores::add_recent_file(t.app, "/a").error(), lq::AppError::Unknown);
  EXPECT_EQ(lq::stores::remove_recent_file(t.app, "/a").error(), lq::AppError::Unknown);
  EXPECT_EQ(lq::stores::clear_recent_files(t.app).error(), lq::AppError::Unknown);
  EXPECT_EQ(lq::stores::update_recent_file_view_state(t.app, "/a", 1, 1.0f).error(), lq::AppError::Unknown);

  // blocker is a regular file, so no folder can be created beneath it, not even by root.
  t.app.set_app_data_dir(std::filesystem::path(t.dir.put("blocker", "")) / "app");
  capture_stderr([&] { EXPECT_FALSE(lq::stores::add_recent_file(t.app, "/a").ok()); });
}
