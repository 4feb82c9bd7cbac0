/*
 * Checks which desktop calls reveal_in_file_manager_task makes for a path, using the call list
 * that FakeApp records. An existing folder is shown, an existing file is selected, and a missing
 * path falls back to its parent folder. When the file manager cannot be asked, opening the folder
 * is the second attempt, and only when that fails too does the task return an error.
 */
#include "documents/reveal_item.h"

#include <gtest/gtest.h>

#include "documents/temp_dir.h"
#include "framework/fake/fake_app.h"

namespace lq::documents {
namespace {

using Calls = std::vector<std::pair<std::string, std::string>>;

// Reduces the recorded calls to pairs of action and path, which can be compared with a literal
// list.
Calls calls_of(const fw::fake::FakeApp& app) {
  Calls out;
  for (const auto& c : app.desktop_calls()) out.emplace_back(c.what, c.path);
  return out;
}

TEST(RevealItem, ShowsFoldersItselfAndFilesSelectedInTheirFolder) {
  test::TempDir dir;
  std::string folder = dir.mkdir("notes");
  std::string file = dir.put("notes/a.md", "x");
  struct Case {
    std::string path;
    Calls expected;
  };
  // A bare name and an empty path have no parent to show, so the current folder stands in as ".".
  for (const Case& c : {
           Case{folder, {{"show", folder}}},
           Case{file, {{"select", file}}},
           Case{dir / "notes/gone.md", {{"show", folder}}},
           Case{"gone-bare.md", {{"show", "."}}},
           Case{"", {{"show", "."}}},
       }) {
    fw::fake::FakeApp app;
    EXPECT_TRUE(reveal_in_file_manager_task(app, c.path)) << c.path;
    EXPECT_EQ(calls_of(app), c.expected) << c.path;
  }
}

TEST(RevealItem, OpensTheFolderWhenTheFileManagerCannotBeAsked) {
  test::TempDir dir;
  std::string folder = dir.mkdir("notes");
  std::string file = dir.put("notes/a.md", "x");
  fw::fake::FakeApp app;
  app.set_file_manager_failure("no session bus");
  EXPECT_TRUE(reveal_in_file_manager_task(app, file));
  EXPECT_TRUE(reveal_in_file_manager_task(app, folder));
  // The failed request is recorded too, so each reveal leaves two calls. For the file, the second
  // call opens its folder, not the file.
  EXPECT_EQ(calls_of(app), (Calls{{"select", file}, {"open", folder}, {"show", folder}, {"open", folder}}));

  app.set_open_failure("no file manager");
  testing::internal::CaptureStderr();
  Status s = reveal_in_file_manager_task(app, file);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing is logged";
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), AppError::Unknown);
}

}  // namespace
}  // namespace lq::documents
