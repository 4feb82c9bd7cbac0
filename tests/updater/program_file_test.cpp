/*
 * Replaces a stand-alone file in a temporary folder and checks both outcomes: new content with the
 * old permissions, or the old content left as it was. Counting the folder's entries after each
 * outcome shows whether a temporary file stayed behind. The failure is provoked by lowering the
 * process's file size limit, a setting shared by the whole test program, so it is put back before
 * any result is judged.
 */
#include "updater/program_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "documents/temp_dir.h"

namespace {

using lq::test::TempDir;
using lq::updater::replace_file_atomically;

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t entries(const std::string& dir) {
  return std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator());
}

TEST(ProgramFile, ReplacesTheFileKeepingItsPermissions) {
  TempDir dir;
  std::string program = dir.put("lumenquill", "old program");
  ::chmod(program.c_str(), 0751);
  struct stat before {};
  ::stat(program.c_str(), &before);
  EXPECT_TRUE(replace_file_atomically(program, "new program"));
  EXPECT_EQ(read(program), "new program");
  struct stat after {};
  ::stat(program.c_str(), &after);
  // The mask strips the file type bits from st_mode, leaving the permission bits to compare with
  // 0751.
  EXPECT_EQ(after.st_mode & 07777, 0751u);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file: the running one is never written into
  EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(ProgramFile, AFailedReplacementLeavesTheProgramUntouched) {
  TempDir dir;
  std::string program = dir.put("lumenquill", "old program");
  // Writing fails part-way: the file size limit is below the update's size.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
  // error that the code under test can handle.
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, so the old value can be restored without privileges. The 10000
  // bytes written below exceed 4096.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  lq::updater::UpdateStatus replaced = replace_file_atomically(program, std::string(10000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_handler);
  ASSERT_FALSE(replaced);
  EXPECT_NE(replaced.error().message.find("could not be put in place"), std::string::npos) << replaced.error().message;
  EXPECT_EQ(read(program), "old program");
  EXPECT_EQ(entries(dir.path()), 1u);  // no temporary file left behind

  // A target that does not exist and one that is a folder are both refused.
  for (const std::string& target : {dir / "missing", dir.mkdir("folder")}) {
    EXPECT_FALSE(replace_file_atomically(target, "x")) << target;
  }
  EXPECT_EQ(read(program), "old program");
  auto unknown = lq::updater::ProgramFileInstaller({}).install("x");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message, "the program's own file is unknown");
}

}  // namespace
