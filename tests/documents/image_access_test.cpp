/*
 * Calls allow_image_file_task on real paths and then asks the fake app's image scope what it would
 * serve. Accepted files must be reachable under their canonical path alone; refused ones must give
 * the right error and log line and leave the scope closed.
 */
#include "documents/image_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "documents/temp_dir.h"
#include "framework/fake/fake_app.h"

namespace lq::documents {
namespace {

struct Logged {
  Result<std::string> result;
  std::string log;
};

// Capturing stderr ends when the text is fetched, so each call sees only its own log and the next
// one can start a new capture.
Logged allow(fw::App& app, const std::string& path) {
  testing::internal::CaptureStderr();
  Result<std::string> r = allow_image_file_task(app, path);
  return {std::move(r), testing::internal::GetCapturedStderr()};
}

TEST(AllowImageFile, GivesTheCanonicalPathAndServesExactlyIt) {
  test::TempDir dir;
  // The temporary folder may itself lie behind a link, so the expected path is built from its
  // resolved form.
  std::string real_dir = std::filesystem::canonical(dir.path()).string();
  dir.put("Notes/pics/cat.png", "GIF89a");
  ASSERT_EQ(::symlink((real_dir + "/Notes/pics/cat.png").c_str(), (dir / "link.png").c_str()), 0);
  std::string expected = real_dir + "/Notes/pics/cat.png";
  // Three spellings of one file: plain, with dots and a doubled slash, and through a symbolic
  // link.
  for (std::string given : {dir / "Notes/pics/cat.png", dir / "Notes/../Notes/./pics//cat.png", dir / "link.png"}) {
    // A new app for each spelling, so that a path allowed earlier cannot make a later check
    // succeed.
    fw::fake::FakeApp app;
    Logged l = allow(app, given);
    ASSERT_TRUE(l.result) << given;
    EXPECT_EQ(*l.result, expected);
    EXPECT_EQ(l.log, "");
    EXPECT_EQ(app.image_scope().serve(expected).status, 200);
    EXPECT_EQ(app.image_scope().serve(given).status, given == expected ? 200 : 403) << "only the canonical path";
  }
}

TEST(AllowImageFile, RefusesWhatIsNotAnExistingRegularFile) {
  test::TempDir dir;
  dir.mkdir("folder");
  // A pipe exists but is no regular file.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    AppError error;
    std::string log;
  };
  // Folders and pipes are an invalid path, while device and kernel files are reported as not
  // found, like a missing file. The log prefix tells the two kinds of NotFound apart.
  for (const Case& c : {
           Case{dir / "missing.png", AppError::NotFound, "[lumenquill] io error: "},
           Case{"", AppError::NotFound, "[lumenquill] io error: "},
           Case{dir / "folder", AppError::InvalidPath, "[lumenquill] could not allow image path: "},
           Case{dir / "pipe", AppError::InvalidPath, "[lumenquill] could not allow image path: "},
           Case{"/dev/null", AppError::NotFound, "[lumenquill] could not allow image path: "},
           // The kernel's files exist, some as regular files of length 0 that
           // never end: never an image, shown as missing.
           Case{"/proc/self/pagemap", AppError::NotFound, "[lumenquill] could not allow image path: "},
           Case{"/proc/self/../self/status", AppError::NotFound, "[lumenquill] could not allow image path: "},
       }) {
    fw::fake::FakeApp app;
    Logged l = allow(app, c.path);
    ASSERT_FALSE(l.result) << c.path;
    EXPECT_EQ(l.result.error(), c.error) << c.path;
    EXPECT_TRUE(l.log.starts_with(c.log)) << l.log;
    // weakly_canonical also accepts paths that do not exist. The empty path is checked as "/"
    // instead.
    EXPECT_FALSE(app.image_scope().is_allowed(std::filesystem::weakly_canonical(c.path.empty() ? "/" : c.path)));
  }
}

}  // namespace
}  // namespace lq::documents
