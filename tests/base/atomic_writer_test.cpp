/*
 * Exercises write_atomic against real files in a temporary folder: what ends up in the target,
 * which error comes back, what is logged, and that no temporary file stays behind. Failures are
 * provoked with folders in the way, a file-size limit, symbolic link loops, missing permissions
 * and a failing flush. Several tests change state of the whole process, such as the current
 * folder, resource limits or the sync hooks, and put it back afterwards. Standard error is
 * captured around expected failures, and each capture must be ended before the next begins.
 */
#include "base/atomic_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "documents/temp_dir.h"
#include "support/ordinary_user.h"

namespace fs = std::filesystem;
using lq::AppError;
using lq::test::slurp;
using lq::test::TempDir;

namespace {

// Drops the part below a millisecond: 5 s and 123456789 ns give 5123. The writer's modified_ms is
// compared with this exactly, so both must round the same way.
uint64_t mtime_ms(const std::string& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  return static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000 + static_cast<uint64_t>(st.st_mtim.tv_nsec) / 1000000;
}

// Goes by the shape of the name, a leading dot and a final ".tmp", in the folder `rel` below the
// temporary one. The length test keeps `size() - 4` from wrapping on short names.
bool has_temp_files(const TempDir& dir, const std::string& rel = "") {
  for (auto& n : dir.names(rel))
    if (n.front() == '.' && n.size() > 4 && n.substr(n.size() - 4) == ".tmp") return true;
  return false;
}

}  // namespace

TEST(AtomicWriter, CreatesMissingFoldersAndWritesTheExactBytes) {
  TempDir dir;
  // The length is given because the text holds a zero byte, at which the plain constructor would
  // stop. The 6 bytes also cover a CR LF pair and a byte that is not valid UTF-8, so a conversion
  // of line ends or encoding would show.
  std::string bytes("a\0b\r\n\xff", 6);
  auto r = lq::write_atomic(dir / "x/y/notes.md", bytes);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(slurp(dir / "x/y/notes.md"), bytes);
  EXPECT_EQ(r->size, 6u);
  EXPECT_EQ(r->modified_ms, mtime_ms(dir / "x/y/notes.md"));
  // Comparing the whole listing also proves that no temporary file remains, whatever its name.
  EXPECT_EQ(dir.names("x/y"), std::set<std::string>{"notes.md"});
}

TEST(AtomicWriter, ReplacesAFileKeepingItsPermissions) {
  TempDir dir;
  // The old content is longer than the new, so a write over it without truncation would leave a
  // visible tail.
  std::string target = dir.put("a.md", "a much longer old content");
  chmod(target.c_str(), 0640);
  auto r = lq::write_atomic(target, "new");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(slurp(target), "new");
  EXPECT_EQ(r->size, 3u);
  struct stat st {};
  stat(target.c_str(), &st);
  // The mask removes the file-type bits of st_mode and keeps the permission, set-id and sticky
  // bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_FALSE(has_temp_files(dir));

  // Empty content is a valid save and must leave an empty file, not the old one.
  ASSERT_TRUE(lq::write_atomic(target, "").ok());
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(AtomicWriter, BareFileNameLandsInTheCurrentFolder) {
  TempDir dir;
  auto before = fs::current_path();
  fs::current_path(dir.path());
  auto r = lq::write_atomic("bare.md", "x");
  // The current folder belongs to the whole process, so it is restored before an assertion can
  // leave the test.
  fs::current_path(before);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(slurp(dir / "bare.md"), "x");
  EXPECT_FALSE(has_temp_files(dir));
}

TEST(AtomicWriter, TargetsWithoutParentAreInvalidAndSilent) {
  // None of these has a file name inside a parent folder. They are refused as bad input, so
  // nothing goes to the log, unlike a failure reported by the system.
  for (std::string target : {"", "/", "//"}) {
    testing::internal::CaptureStderr();
    auto r = lq::write_atomic(target, "x");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << target;
    ASSERT_FALSE(r.ok()) << target;
    EXPECT_EQ(r.error(), AppError::InvalidPath) << target;
  }
}

TEST(AtomicWriter, FailedRenameOverAFolderRemovesTheTemporaryFile) {
  TempDir dir;
  dir.put("folder/inside.md", "keep");
  // The second target names the temporary folder itself by way of "..", so it is also a folder
  // that cannot be replaced by a file.
  for (std::string target : {dir / "folder", dir / "folder/.."}) {
    testing::internal::CaptureStderr();
    auto r = lq::write_atomic(target, "x");
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(r.ok()) << target;
    EXPECT_EQ(r.error(), AppError::WriteFailed) << target;
    EXPECT_EQ(log.rfind("[lumenquill] write error: ", 0), 0u) << log;
    // One line break means one log line per failure, so the error is not reported again further
    // up.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
  }
  EXPECT_EQ(slurp(dir / "folder/inside.md"), "keep");
  EXPECT_FALSE(has_temp_files(dir));
  EXPECT_FALSE(has_temp_files(dir, "folder"));
}

TEST(AtomicWriter, FailedWriteLeavesTargetAndNoTemporaryFile) {
  TempDir dir;
  std::string target = dir.put("big.md", "old");
  // A file-size limit makes the write itself fail (EFBIG) part way through.
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  // By default SIGXFSZ ends the process. Once it is ignored, the write that passes the limit
  // returns EFBIG instead.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again later. The 100000 bytes written
  // below pass the 4096 allowed, which makes the failure come after a first part is on disk.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  testing::internal::CaptureStderr();
  auto r = lq::write_atomic(target, std::string(100000, 'x'));
  std::string log = testing::internal::GetCapturedStderr();
  // Limit and signal handler are restored before the assertions, since a failed ASSERT returns at
  // once and would leave later tests with the limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), AppError::WriteFailed);
  EXPECT_NE(log.find("write error: "), std::string::npos);
  EXPECT_EQ(slurp(target), "old");
  EXPECT_FALSE(has_temp_files(dir));
}

TEST(AtomicWriter, ParentThatIsAFileFailsWithoutCreatingAnything) {
  TempDir dir;
  dir.put("file.txt", "f");
  testing::internal::CaptureStderr();
  auto r = lq::write_atomic(dir / "file.txt/sub/a.md", "x");
  // Ends the capture and discards the text; this test looks only at the error and the untouched
  // file.
  testing::internal::GetCapturedStderr();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), AppError::WriteFailed);
  EXPECT_EQ(slurp(dir / "file.txt"), "f");
}

TEST(AtomicWriter, WritesThroughSymbolicLinksAndKeepsThem) {
  TempDir dir;
  std::string real = dir.put("real/doc.md", "old");
  // A relative link target counts from the folder of the link, not from the current folder, so the
  // writer has to resolve it that way.
  fs::create_symlink("real/doc.md", dir / "rel-link.md");
  fs::create_symlink(dir / "rel-link.md", dir / "abs-link.md");  // a chain of two
  ASSERT_TRUE(lq::write_atomic(dir / "abs-link.md", "new").ok());
  EXPECT_TRUE(fs::is_symlink(dir / "abs-link.md"));
  EXPECT_TRUE(fs::is_symlink(dir / "rel-link.md"));
  EXPECT_EQ(slurp(real), "new");
  // The folder of the real file is checked because that is where a temporary file for the final
  // rename would stand.
  EXPECT_FALSE(has_temp_files(dir, "real"));

  // A dangling link: its target is created, the link stays.
  fs::create_symlink("later/made.md", dir / "dangling.md");
  ASSERT_TRUE(lq::write_atomic(dir / "dangling.md", "made").ok());
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.md"));
  EXPECT_EQ(slurp(dir / "later/made.md"), "made");

  // A loop is refused, not followed forever.
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");
  testing::internal::CaptureStderr();
  auto r = lq::write_atomic(dir / "loop-a", "x");
  testing::internal::GetCapturedStderr();
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(fs::is_symlink(dir / "loop-a"));
}

TEST(AtomicWriter, AFileWeMayNotWriteIsRefusedAndLeftAsItIs) {
  // The rename needs only the folder's permission: without a check it would
  // replace these files and hand the new one to us.
  TempDir dir;
  // `ours` hands the file to the ordinary user the write later runs as; `refused` is the expected
  // outcome.
  struct Case {
    const char* name;
    mode_t mode;
    bool ours;
    bool refused;
  };
  // The first file belongs to the writing user but lacks the write bit; the second is the
  // counter-check that an ordinary file still goes through.
  std::vector<Case> cases = {
      {"read-only.md", 0444, true, true},
      {"writable.md", 0644, true, false},
  };
  if (geteuid() == 0) cases.push_back({"theirs.md", 0644, false, true});  // only root can make one
  for (const Case& c : cases) {
    const std::string target = dir.put(c.name, "old");
    chmod(target.c_str(), c.mode);
    if (c.ours) {
      ASSERT_TRUE(lq::test::give_to_ordinary_user(target));
    }
  }
  struct stat before {};
  for (const Case& c : cases) {
    const std::string target = dir / c.name;
    ASSERT_EQ(stat(target.c_str(), &before), 0);
    // Starts as an error, so a callback that did not run could not pass for a successful write.
    lq::Result<lq::WrittenFile> r = lq::AppError::Unknown;
    testing::internal::CaptureStderr();
    // Root is not held back by permission bits, so the write has to run as another user for the
    // refusal to occur.
    ASSERT_TRUE(lq::test::as_ordinary_user({dir.path()}, [&] { r = lq::write_atomic(target, "new"); }));
    testing::internal::GetCapturedStderr();
    struct stat after {};
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    if (c.refused) {
      ASSERT_FALSE(r.ok()) << c.name;
      EXPECT_EQ(r.error(), AppError::PermissionDenied) << c.name;
      EXPECT_EQ(slurp(target), "old") << c.name;
      // A rename would bring a new inode, so the same number shows that the file was not replaced
      // by a copy with equal content.
      EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
      EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
    } else {
      EXPECT_TRUE(r.ok()) << c.name;
      EXPECT_EQ(slurp(target), "new") << c.name;
    }
  }
  EXPECT_FALSE(has_temp_files(dir));
}

TEST(AtomicWriter, LongNamesStillGetATemporaryFile) {
  TempDir dir;
  // 250 characters and ".md" make 253 bytes, just under the usual limit of 255 for a name. A
  // temporary name that added a leading dot and ".tmp" to all of it would reach 258 and fail, so
  // the writer must shorten it.
  std::string name(250, 'n');
  name += ".md";
  ASSERT_TRUE(lq::write_atomic(dir / name, "x").ok());
  EXPECT_EQ(slurp(dir / name), "x");
}

// Runs each errno value through both maps. They differ for EEXIST, which is AlreadyExists only
// when writing, and in the fallback, ReadFailed or WriteFailed. Each call must also log exactly
// one line, with its own prefix.
TEST(ErrorMaps, CategoriesAndLogLines) {
  struct Case {
    int code;
    AppError read;
    AppError write;
  } cases[] = {
      {ENOENT, AppError::NotFound, AppError::NotFound},
      {EACCES, AppError::PermissionDenied, AppError::PermissionDenied},
      {EPERM, AppError::PermissionDenied, AppError::PermissionDenied},
      {EEXIST, AppError::ReadFailed, AppError::AlreadyExists},
      {ENOTDIR, AppError::ReadFailed, AppError::WriteFailed},
      {EIO, AppError::ReadFailed, AppError::WriteFailed},
      {ENOSPC, AppError::ReadFailed, AppError::WriteFailed},
  };
  for (const Case& c : cases) {
    std::error_code ec(c.code, std::system_category());
    testing::internal::CaptureStderr();
    EXPECT_EQ(lq::map_read_error(ec), c.read) << c.code;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[lumenquill] io error: " + ec.message() + " (os error " + std::to_string(c.code) + ")\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(lq::map_write_error(ec), c.write) << c.code;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[lumenquill] write error: " + ec.message() + " (os error " + std::to_string(c.code) + ")\n");
  }
}

TEST(AtomicWriter, FlushesTheNewFileWhollyWrittenBeforeTheRename) {
  TempDir dir;
  std::string target = dir.put("doc.md", "old");
  struct Flush {
    std::string path;
    std::string content;    // of the flushed file then
    std::string target_then;
  };
  std::vector<Flush> flushed;
  bool folder_synced_before = false;
  // Becomes true, and stays so, if the folder is synced while no file flush has been recorded yet.
  lq::set_folder_sync([&](const std::string&) { folder_synced_before = folder_synced_before || flushed.empty(); });
  lq::set_file_sync([&](int fd, const std::string& temp) {
    // The files are read inside the hook, because only at that moment can it be seen that the new
    // text is complete while the target still holds the old one.
    flushed.push_back({temp, slurp(temp), slurp(target)});
    return ::fsync(fd);
  });
  auto r = lq::write_atomic(target, "new text");
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(flushed.size(), 1u) << "the new file is flushed once";
  EXPECT_EQ(fs::path(flushed[0].path).parent_path(), fs::path(dir.path()));
  EXPECT_TRUE(fs::path(flushed[0].path).filename().string().starts_with(".doc.md.")) << flushed[0].path;
  EXPECT_EQ(flushed[0].content, "new text") << "flushed once wholly written";
  EXPECT_EQ(flushed[0].target_then, "old") << "and before it takes the target's name";
  EXPECT_FALSE(folder_synced_before);

  // A flush that fails fails the save: the old file stays, and nothing is left beside it.
  lq::set_file_sync([](int, const std::string&) {
    // The hook follows the fsync convention: -1 with the reason in errno.
    errno = EIO;
    return -1;
  });
  testing::internal::CaptureStderr();
  auto failed = lq::write_atomic(target, "lost?");
  std::string log = testing::internal::GetCapturedStderr();
  lq::set_file_sync(nullptr);
  lq::set_folder_sync(nullptr);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), lq::AppError::WriteFailed);
  EXPECT_TRUE(log.starts_with("[lumenquill] write error: ")) << log;
  EXPECT_EQ(slurp(target), "new text");
  // Counts every entry, so a leftover under a name that has_temp_files would not recognise is
  // found as well.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1);
}

TEST(AtomicWriter, FlushesTheFolderOnceAfterTheRename) {
  TempDir dir;
  std::string target = dir.put("doc.md", "old");
  std::vector<std::string> synced;
  std::string seen_then;
  lq::set_folder_sync([&](const std::string& folder) {
    synced.push_back(folder);
    // Reading the target at the time of the sync proves the order: "old" here would mean that the
    // folder was flushed before the rename.
    seen_then = slurp(target);  // the rename has happened
  });
  auto r = lq::write_atomic(target, "new");
  // The hook refers to local variables, so it is removed before an assertion can end the test.
  lq::set_folder_sync(nullptr);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(synced, std::vector<std::string>{dir.path()});
  EXPECT_EQ(seen_then, "new");

  // A failed write flushes nothing.
  synced.clear();
  lq::set_folder_sync([&](const std::string& folder) { synced.push_back(folder); });
  // A folder under the target's name makes the write fail, so there is no new directory entry to
  // flush.
  fs::create_directory(dir / "folder");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(lq::write_atomic(dir / "folder", "x").ok());
  testing::internal::GetCapturedStderr();
  lq::set_folder_sync(nullptr);
  EXPECT_TRUE(synced.empty());
}
