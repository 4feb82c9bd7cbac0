/*
 * Checks the functions behind the folder and file commands directly: the rules for names,
 * creating, renaming, the directory test and moving to the trash. The tests that touch the disk
 * work on real files in a temporary folder, and most refusals are listed in tables of cases. A
 * refusal is judged by its AppError and often also by whether something was logged and by what is
 * still on disk afterwards. Stderr is captured around one call at a time, and each capture has to
 * be ended before the next begins. The trash tests share a fixture that redirects the home folder
 * first.
 */
#include "documents/entries.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "documents/temp_dir.h"

namespace fs = std::filesystem;
using lq::AppError;
using lq::test::slurp;
using lq::test::TempDir;

TEST(EntryNames, ValidityAndTrimming) {
  // An empty trimmed field means that the trimming is not compared for that case, as with "a<b".
  struct Case {
    std::string name;
    bool valid;
    std::string trimmed;
  } cases[] = {
      {" notes ", true, "notes"},
      {"", false, ""},
      {"   ", false, ""},
      {".", false, "."},
      {"..", false, ".."},
      {" ... ", false, "..."},
      {"a..b", true, "a..b"},
      {". a", true, ". a"},
      {"a/b", false, "a/b"},
      {"a\\b", false, "a\\b"},
      {"a\"b", false, "a\"b"},
      {"a<b", false, ""}, {"a>b", false, ""}, {"a:b", false, ""}, {"a|b", false, ""}, {"a?b", false, ""},
      {"a*b", false, ""},
      {"a\tb", false, "a\tb"},
      {"a\x7f" "b", false, ""},
      {"\xC2\xA0notes\xE3\x80\x80", true, "notes"},
      {"no\xC2\xA0" "break", true, "no\xC2\xA0" "break"},
      {"\xC2\x85" "x\xC2\x85", true, "x"},
      {"a\xC2\x85" "b", false, ""},
      {"CON", true, "CON"},
      {"trailing.", true, "trailing."},
      {"\t\n x \r", true, "x"},
  };
  for (const Case& c : cases) {
    // The raw name goes in, so the check has to do its own trimming: " notes " is valid, while "
    // ... " is left with only dots and is not. Position matters too: a tab or U+0085 at an end is
    // trimmed away, but inside the name it makes it invalid, whereas U+00A0 inside is allowed.
    EXPECT_EQ(lq::documents::is_valid_entry_name(c.name), c.valid) << testing::PrintToString(c.name);
    if (!c.trimmed.empty()) {
      EXPECT_EQ(lq::documents::trim_entry_name(c.name), c.trimmed) << testing::PrintToString(c.name);
    }
  }
}

TEST(EntryNames, MarkdownExtensionRule) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"notes", "notes.md"}, {"notes.txt", "notes.txt"}, {"Notes.MD", "Notes.MD"}, {"notes.", "notes."},
               {".env", ".env.md"}};
  // Any dot after the first character counts as the start of an extension, even with nothing
  // behind it, so "notes." stays as it is. A leading dot does not count, so ".env" becomes
  // ".env.md".
  for (const Case& c : cases) EXPECT_EQ(lq::documents::with_markdown_extension(c.in), c.out);
}

TEST(CreateEntries, CreateFileAndFolder) {
  TempDir dir;
  auto f = lq::documents::create_markdown_file_task(dir.path(), " notes ");
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(*f, dir / "notes.md");
  EXPECT_EQ(fs::file_size(*f), 0u);
  // The folder is passed with a trailing slash, and the returned path must still have only one
  // before "sub".
  auto d = lq::documents::create_folder_task(dir.path() + "/", "sub");
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(*d, dir / "sub");
  EXPECT_TRUE(fs::is_directory(*d));
  EXPECT_EQ(*lq::documents::create_markdown_file_task(dir.path(), ".env"), dir / ".env.md");
}

TEST(CreateEntries, Refusals) {
  TempDir dir;
  dir.put("taken.md", "keep me");
  dir.mkdir("folder");
  // A folder with a markdown name: asking for the file "sub" leads to "sub.md" and runs into it.
  dir.mkdir("sub.md");
  std::string file = dir.put("file.txt", "f");
  struct Case {
    const char* what;
    bool folder;  // create_folder, else create_markdown_file
    std::string dir;
    std::string name;
    AppError kind;
    // Only the AlreadyExists cases expect a log line; a missing folder or a bad name is refused
    // silently.
    bool logged;
  } cases[] = {
      {"file exists", false, dir.path(), "taken", AppError::AlreadyExists, true},
      {"folder over a folder", true, dir.path(), "folder", AppError::AlreadyExists, true},
      {"folder over a file", true, dir.path(), "taken.md", AppError::AlreadyExists, true},
      {"file over a folder", false, dir.path(), "sub", AppError::AlreadyExists, true},
      {"dir missing", false, dir / "missing", "a", AppError::NotFound, false},
      {"dir is a file", true, file, "a", AppError::NotFound, false},
      {"name first", true, dir / "missing", "a/b", AppError::InvalidName, false},
      {"no escape upwards", true, dir.path(), "..", AppError::InvalidName, false},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    // The "name first" case has both a missing folder and a bad name. It expects InvalidName,
    // which fixes the order: the name is checked before the folder is looked at.
    auto r = c.folder ? lq::documents::create_folder_task(c.dir, c.name) : lq::documents::create_markdown_file_task(c.dir, c.name);
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error(), c.kind) << c.what;
    EXPECT_EQ(!log.empty(), c.logged) << c.what << log;
  }
  EXPECT_EQ(slurp(dir / "taken.md"), "keep me");
  // A dangling link under the new name is not followed to create a file
  // elsewhere.
  fs::create_symlink(dir / "elsewhere.md", dir / "link.md");
  testing::internal::CaptureStderr();
  auto r = lq::documents::create_markdown_file_task(dir.path(), "link");
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(r.ok());
  // Checked at the link's target, because an open that followed the link would have created the
  // file there.
  EXPECT_FALSE(fs::exists(dir / "elsewhere.md"));
}

TEST(RenameEntry, RenamesWithTheMarkdownRule) {
  TempDir dir;
  std::string a = dir.put("a.md", "A");
  dir.put("docs/x.md", "x");
  auto r = lq::documents::rename_entry_task(a, "b");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, dir / "b.md");
  EXPECT_EQ(slurp(dir / "b.md"), "A");
  // A folder's new name gets no extension, whereas "b" for the file above became "b.md".
  auto d = lq::documents::rename_entry_task(dir / "docs", "notes");
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(*d, dir / "notes");
  EXPECT_EQ(slurp(dir / "notes/x.md"), "x");
  // The same name, however written: nothing happens, nothing is logged.
  for (auto same : {"b", " b.md "}) {
    testing::internal::CaptureStderr();
    // The name is trimmed and given its extension before it is compared, so "b" and " b.md " both
    // end up as the current "b.md". Without that order the entry would collide with itself.
    auto s = lq::documents::rename_entry_task(dir / "b.md", same);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(*s, dir / "b.md");
  }
}

TEST(RenameEntry, NeverReplacesAnything) {
  TempDir dir;
  dir.put("a.md", "A");
  dir.put("b.md", "B");
  dir.mkdir("full/x");
  // A plain rename() on a POSIX system silently replaces an empty folder with another folder, so
  // this target shows whether the rename refuses by itself.
  dir.mkdir("empty");
  // exists() follows the link, finds nothing and reports false, yet a plain rename() would
  // overwrite the link.
  fs::create_symlink(dir / "nowhere.md", dir / "dangling.md");
  // Comparing by file identity would take this link for a.md itself and report an unchanged name,
  // so it must count as a different, occupied entry.
  fs::create_symlink(dir / "a.md", dir / "alias.md");
  struct Case {
    const char* from;
    const char* to;
    AppError kind;
  } cases[] = {
      {"a.md", "b.md", AppError::AlreadyExists},
      {"full", "empty", AppError::AlreadyExists},
      {"a.md", "dangling", AppError::AlreadyExists},  // a link the existence test cannot see
      {"a.md", "alias", AppError::AlreadyExists},     // a link to the entry itself
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    auto r = lq::documents::rename_entry_task(dir / c.from, c.to);
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(r.ok()) << c.from << " " << c.to;
    EXPECT_EQ(r.error(), c.kind) << c.from << " " << c.to;
  }
  EXPECT_EQ(slurp(dir / "a.md"), "A");
  EXPECT_EQ(slurp(dir / "b.md"), "B");
  EXPECT_TRUE(fs::is_directory(dir / "empty"));
  // is_symlink() looks at the link itself, so it also finds one whose target is missing.
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.md"));
  EXPECT_TRUE(fs::is_symlink(dir / "alias.md"));
}

TEST(RenameEntry, Refusals) {
  TempDir dir;
  dir.put("a.md", "A");
  struct Case {
    std::string path;
    std::string name;
    AppError kind;
    bool logged;
  } cases[] = {
      {dir / "missing.md", "x", AppError::NotFound, true},
      {"/", "x", AppError::InvalidPath, false},
      {"", "x", AppError::InvalidPath, false},
      {dir / "a.md", "x/y", AppError::InvalidName, false},
      {dir / "a.md", "..", AppError::InvalidName, false},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    auto r = lq::documents::rename_entry_task(c.path, c.name);
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(r.ok()) << c.path;
    EXPECT_EQ(r.error(), c.kind) << c.path;
    // Compared as booleans, so the check works both ways: the log must begin with this prefix
    // where logged is true and must not where it is false.
    EXPECT_EQ(log.rfind("[lumenquill] write error: ", 0) == 0, c.logged) << log;
  }
}

TEST(IsDirectory, FollowsLinks) {
  TempDir dir;
  dir.mkdir("d");
  dir.put("f.md");
  fs::create_directory_symlink(dir / "d", dir / "link");
  EXPECT_TRUE(lq::documents::is_directory_path(dir / "d"));
  EXPECT_TRUE(lq::documents::is_directory_path(dir / "link"));
  EXPECT_FALSE(lq::documents::is_directory_path(dir / "f.md"));
  EXPECT_FALSE(lq::documents::is_directory_path(dir / "missing"));
  EXPECT_FALSE(lq::documents::is_directory_path(""));
}

// The trash lives under the data folder of HOME; the test gives GLib a home
// of its own on the same file system as the files it trashes.
class MoveToTrash : public testing::Test {
 protected:
  void SetUp() override {
    // Both variables are set before GLib is asked for its data folder, since it works that folder
    // out from them.
    setenv("HOME", home_.path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home_ / ".local/share").c_str(), 1);
    // Taken from GLib rather than joined from home_, so the tests look in the very folder that
    // GLib reports.
    trash_ = std::string(g_get_user_data_dir()) + "/Trash/files";
  }
  TempDir home_;
  std::string trash_;
};

TEST_F(MoveToTrash, FilesFoldersAndLinksGoToTheTrash) {
  std::string file = home_.put("work/trash-me.md", "x");
  home_.put("work/folder/inner.md", "y");
  std::string target = home_.put("work/keep-target.md", "t");
  fs::create_symlink(target, home_ / "work/link-to-trash.md");

  ASSERT_TRUE(lq::documents::move_to_trash_task(file).ok());
  ASSERT_TRUE(lq::documents::move_to_trash_task(home_ / "work/folder").ok());
  ASSERT_TRUE(lq::documents::move_to_trash_task(home_ / "work/link-to-trash.md").ok());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(home_ / "work/folder"));
  // exists() would follow the link, so is_symlink() is the test that the link itself has gone.
  EXPECT_FALSE(fs::is_symlink(home_ / "work/link-to-trash.md"));
  // Trashing a link moves only the link; the file it points to stays where it was with its
  // content.
  EXPECT_EQ(slurp(target), "t");
  EXPECT_EQ(slurp(trash_ + "/trash-me.md"), "x");
  EXPECT_EQ(slurp(trash_ + "/folder/inner.md"), "y");
  EXPECT_TRUE(fs::is_symlink(trash_ + "/link-to-trash.md"));
}

TEST_F(MoveToTrash, MissingIsNotFoundAndSilent) {
  testing::internal::CaptureStderr();
  auto r = lq::documents::move_to_trash_task(home_ / "missing.md");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), AppError::NotFound);
}

TEST_F(MoveToTrash, UnavailableTrashNeverDeletes) {
  // A trash folder that cannot be made (a file stands where it must go).
  fs::create_directories(home_ / ".local/share");
  home_.put(".local/share/Trash", "not a folder");
  std::string file = home_.put("work/stay.md", "stay");
  testing::internal::CaptureStderr();
  auto r = lq::documents::move_to_trash_task(file);
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), AppError::DeleteFailed);
  EXPECT_EQ(log.rfind("[lumenquill] trash error: ", 0), 0u) << log;
  // The failure must not fall back to deleting, so the file has to be there still with its
  // content.
  EXPECT_EQ(slurp(file), "stay");
}
