// A save past the process's file-size limit (ulimit -f), through the real
// dispatch, in a child process that sets the limit for itself.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "documents/temp_dir.h"
#include "documents/watch_test_support.h"
#include "shell/command_table.h"
#include "shell/file_size_signal.h"
#include "shell/managed_states.h"
#include "support/recording_responder.h"

namespace {

// The child's verdict: 0 when the save failed cleanly, a code per fault.
int save_past_the_limit() {
  std::signal(SIGXFSZ, SIG_DFL);  // as a fresh process starts
  struct rlimit limit {4096, 4096};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
  lq::shell::ignore_file_size_signal();  // the program's start-up step

  lq::test::TempDir dir;
  const std::string doc = dir.put("doc.md", "kept");
  auto& app = lq::test::lasting_fake_app();
  lq::shell::manage_states(app);
  auto r = std::make_shared<lq::testing::RecordingResponder>();
  lq::Json args = {{"path", doc}, {"content", std::string(64 * 1024, 'x')}, {"encoding", "utf-8"}};
  lq::shell::dispatch_invoke(app, lq::fw::InvokeRequest{"write_document", args.dump(), "main", r});
  auto answer = r->wait();
  int verdict = 0;
  if (!answer || answer->ok || answer->value != lq::Json{{"kind", "WriteFailed"}}) verdict = 11;
  else if (lq::test::slurp(doc) != "kept") verdict = 12;
  else if (dir.names() != std::set<std::string>{"doc.md"}) verdict = 13;  // the temporary file is gone
  return verdict;
}

}  // namespace

TEST(FileSizeLimit, ASavePastTheLimitFailsWithWriteFailedAndLeavesNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(save_past_the_limit()), ::testing::ExitedWithCode(0), "");
}

namespace {

// The child's verdict: 0 when a program it starts has SIGXFSZ at its default.
int started_program_has_the_default_signal() {
  std::signal(SIGXFSZ, SIG_DFL);  // as a fresh process starts
  lq::shell::ignore_file_size_signal();
  FILE* status = popen("cat /proc/self/status", "r");
  if (!status) return 10;
  char line[256];
  int verdict = 11;
  while (std::fgets(line, sizeof line, status)) {
    unsigned long long mask = 0;
    if (std::sscanf(line, "SigIgn: %llx", &mask) == 1) verdict = (mask >> (SIGXFSZ - 1)) & 1 ? 12 : 0;
  }
  pclose(status);
  return verdict;
}

}  // namespace

TEST(FileSizeLimit, ProgramsTheHostStartsGetTheSignalsDefaultBack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(started_program_has_the_default_signal()), ::testing::ExitedWithCode(0), "");
}
