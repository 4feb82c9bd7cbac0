/*
 * Checks the way of an exported page from its suggested name to the opened file: the name is
 * reduced to a single file name, a folder private to the user is found or made, the HTML is
 * written there, and the app is asked to open it. The folder depends on XDG_RUNTIME_DIR and
 * TMPDIR, which the tests point at temporary folders through ScopedEnv. Those variables belong to
 * the whole process, so these tests must not run side by side in threads. The TempDir is declared
 * before the ScopedEnv, so the old value is back before the folder is removed.
 */
#include "documents/export_handoff.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "documents/temp_dir.h"
#include "framework/fake/fake_app.h"

namespace lq::documents {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // A nullopt value removes the variable, which is not the same as setting it to "". The old value
  // is copied before the change, because setenv() may invalidate the pointer that getenv()
  // returned.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

// lstat() reports on a link itself and not its target. A path that cannot be read gives 0, because
// the structure starts out zeroed.
unsigned mode_of(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(ExportFileName, IsCleanedToOneSafeName) {
  struct Case {
    std::string given, expected;
  };
  // The order of the steps shows in the results: everything up to the last slash or backslash goes
  // first, then forbidden characters become "_", then the ends are trimmed. So a trailing space
  // disappears, but a trailing tab has already become "_". What is left empty or with dots only
  // becomes "Untitled.html".
  for (const Case& c : {
           Case{"notes.html", "notes.html"},
           Case{"a/b\\c.html", "c.html"},
           Case{"/etc/../../passwd", "passwd"},
           Case{"<a>:b|c?d*e\".html", "_a__b_c_d_e_.html"},
           Case{"", "Untitled.html"},
           Case{"  . .", ". ."},
           Case{" ...  ", "Untitled.html"},
           Case{"..", "Untitled.html"},
           Case{"dir/", "Untitled.html"},
           Case{"notes.html ", "notes.html"},
           Case{"notes.html\t", "notes.html_"},
           Case{"\xC2\xA0notes\xE3\x80\x80", "notes"},
           Case{"a\x7F" "b\xC2\x85" "c\xC2\x9F" "d\xC2\xA0" "e", "a_b_c_d\xC2\xA0" "e"},
           Case{"Résumé 日本.html", "Résumé 日本.html"},
           Case{"notes", "notes"},
       })
    EXPECT_EQ(clean_export_file_name(c.given), c.expected) << c.given;
}

TEST(ExportFolder, IsPrivateUnderTheRuntimeFolder) {
  test::TempDir runtime;
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
  auto path = write_pdf_export_file("<html>one</html>", "notes.html");
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, runtime / "lumenquill/notes.html");
  EXPECT_EQ(mode_of(runtime / "lumenquill"), 0700u);
  EXPECT_EQ(test::slurp(*path), "<html>one</html>");

  // A second export of the same name replaces the first; nothing else is left.
  auto again = write_pdf_export_file("<html>two ü</html>", "x/notes.html");
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *path);
  EXPECT_EQ(test::slurp(*path), "<html>two ü</html>");
  // The folder part "x/" was dropped, so both exports share one name, and no temporary file stays
  // beside it.
  EXPECT_EQ(runtime.names("lumenquill"), (std::set<std::string>{"notes.html"}));
}

TEST(ExportFolder, FallsBackToAPerUserFolderInTheTemporaryFolder) {
  test::TempDir tmp;
  ScopedEnv tmpdir("TMPDIR", tmp.path());
  std::string own = "lumenquill-" + std::to_string(::geteuid());
  // Unset, empty, relative, and absolute but missing: none of them is usable as a runtime folder.
  // From the second round on, the fallback folder already exists and is used again.
  for (std::optional<std::string> runtime : {std::optional<std::string>(), std::optional<std::string>(""),
                                             std::optional<std::string>("relative/run"),
                                             std::optional<std::string>(tmp / "missing")}) {
    ScopedEnv env("XDG_RUNTIME_DIR", runtime);
    auto path = write_pdf_export_file("<p>", "a.html");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, tmp / (own + "/a.html"));
    EXPECT_EQ(mode_of(tmp / own), 0700u);
  }
}

TEST(ExportFolder, TightensItsOwnLooseFolder) {
  test::TempDir tmp;
  ScopedEnv tmpdir("TMPDIR", tmp.path());
  ScopedEnv env("XDG_RUNTIME_DIR", std::nullopt);
  // The folder already exists and belongs to this user, so it is kept and narrowed to 0700, unlike
  // the link in the next test.
  std::string own = tmp.mkdir("lumenquill-" + std::to_string(::geteuid()));
  ::chmod(own.c_str(), 0777);
  ASSERT_TRUE(write_pdf_export_file("<p>", "a.html"));
  EXPECT_EQ(mode_of(own), 0700u);
}

TEST(ExportFolder, NeverWritesThroughALinkPutInItsPlace) {
  test::TempDir tmp;
  ScopedEnv tmpdir("TMPDIR", tmp.path());
  ScopedEnv env("XDG_RUNTIME_DIR", std::nullopt);
  std::string elsewhere = tmp.mkdir("elsewhere");
  std::string own = tmp / ("lumenquill-" + std::to_string(::geteuid()));
  ASSERT_EQ(::symlink(elsewhere.c_str(), own.c_str()), 0);
  testing::internal::CaptureStderr();
  auto path = write_pdf_export_file("<p>", "a.html");
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error(), AppError::PermissionDenied);
  EXPECT_NE(log.find("[lumenquill] io error: "), std::string::npos) << log;
  // The refusal has to come before any write, so nothing may have reached the folder behind the
  // link.
  EXPECT_TRUE(tmp.names("elsewhere").empty());
}

TEST(ExportCommand, OpensTheWrittenFileAndKeepsItWhenOpeningFails) {
  test::TempDir runtime;
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
  fw::fake::FakeApp app;
  auto path = write_pdf_export_task(app, "<html>", "doc.html");
  ASSERT_TRUE(path);
  // An assertion and not an expectation, because the next lines index the first call.
  ASSERT_EQ(app.desktop_calls().size(), 1u);
  EXPECT_EQ(app.desktop_calls()[0].what, "open");
  EXPECT_EQ(app.desktop_calls()[0].path, *path);

  app.set_open_failure("no browser");
  auto failed = write_pdf_export_task(app, "<html>2", "doc2.html");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), AppError::Unknown);
  // The file is written before the app is asked to open it, so a failed opening reports an error
  // but leaves the export on disk.
  EXPECT_EQ(test::slurp(runtime / "lumenquill/doc2.html"), "<html>2");
}

}  // namespace
}  // namespace lq::documents
