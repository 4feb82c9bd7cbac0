// The document commands through the real dispatch: JSON arguments in, JSON
// replies and rejections out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <thread>

#include "documents/temp_dir.h"
#include "documents/watch_test_support.h"
#include "documents/watcher.h"
#include "framework/fake/fake_app.h"
#include "shell/command_table.h"
#include "shell/managed_states.h"
#include "support/recording_responder.h"

using lq::Json;
using lq::test::slurp;
using lq::test::TempDir;

namespace {

// Each test sends commands through call() and then checks both the answer text and what is left on
// disk in dir_. The app is held by reference and is not the fixture's own, so anything a test
// leaves in it has to be cleared by hand.
class DocumentCommands : public ::testing::Test {
 protected:
  // Runs before every test, so the managed states are in place before a command is dispatched or
  // state<WatcherState>() is asked for.
  void SetUp() override { lq::shell::manage_states(app_); }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the watches are dropped while
    // the folder in dir_ still exists. The entries are cleared under the state's own mutex.
    std::lock_guard lock(app_.state<lq::documents::WatcherState>().mu);
    app_.state<lq::documents::WatcherState>().entries.clear();
  }

  // "ok <reply>" or "err <rejection>".
  std::string call(const std::string& cmd, const Json& args) {
    // Shared between this function and the request, so the responder stays alive on both sides
    // until wait() returns.
    auto r = std::make_shared<lq::testing::RecordingResponder>();
    // The arguments travel as JSON text, so each command also has to decode them. A U+0000 in a
    // path is escaped by dump() and survives the trip.
    EXPECT_TRUE(lq::shell::dispatch_invoke(app_, lq::fw::InvokeRequest{cmd, args.dump(), "main", r})) << cmd;
    auto answer = r->wait();
    // This text matches neither prefix, so a command that does not reply fails the caller's
    // comparison instead of dereferencing an empty answer.
    if (!answer) return "no answer";
    // Callers compare this dump as plain text, so the order of the keys and the compact spacing of
    // a reply matter, not only its values.
    return (answer->ok ? "ok " : "err ") + answer->value.dump();
  }

  lq::fw::fake::FakeApp& app_ = lq::test::lasting_fake_app();
  TempDir dir_;
};

}  // namespace

TEST_F(DocumentCommands, ReadAndWriteDocuments) {
  std::string p = dir_ / "doc.md";
  // The encoding is given here in its object form, {"utf-16be":null}; the read below reports the
  // same encoding as a plain string. The size is 8 because the mark takes 2 bytes and the three
  // characters A, CR and LF take 2 bytes each.
  std::string saved = call("write_document", {{"path", p}, {"content", "A\r\n"}, {"encoding", {{"utf-16be", nullptr}}}});
  ASSERT_EQ(saved.rfind("ok {\"modifiedMs\":", 0), 0u) << saved;
  // Drops the three characters of "ok " so that the rest parses as JSON.
  Json s = Json::parse(saved.substr(3));
  EXPECT_EQ(s["size"], 8);
  // The length has to be passed, because the expected bytes hold zeros and a plain literal would
  // end at the first one.
  EXPECT_EQ(slurp(p), std::string("\xFE\xFF\0A\0\r\0\n", 8));

  // The size in the reply counts the bytes on disk, mark included, not the three characters of the
  // content.
  std::string read = call("read_document", {{"path", p}});
  EXPECT_EQ(read, "ok {\"content\":\"A\\r\\n\",\"modifiedMs\":" + s["modifiedMs"].dump() +
                      ",\"size\":8,\"encoding\":\"utf-16be\"}");

  // The conflict test with the facts of the last read.
  EXPECT_EQ(call("write_document", {{"path", p}, {"content", "B"}, {"encoding", "utf-8"},
                                    {"expectedModifiedMs", s["modifiedMs"]}, {"expectedSize", 7}}),
            R"(err {"kind":"ExternalChangeConflict"})");
  // The refused save above left the file alone, so its time still matches. There a size of 7
  // against the real 8 was enough for a conflict; a null size is not compared, and the save goes
  // through.
  EXPECT_EQ(call("write_document", {{"path", p}, {"content", "B"}, {"encoding", "utf-8"},
                                    {"expectedModifiedMs", s["modifiedMs"]}, {"expectedSize", nullptr}})
                .substr(0, 3),
            "ok ");
  // One byte: the new encoding replaces the old one completely, and utf-8 writes no mark.
  EXPECT_EQ(slurp(p), "B");

  EXPECT_EQ(call("read_document", {{"path", dir_ / "missing.md"}}), R"(err {"kind":"NotFound"})");
  EXPECT_EQ(call("write_document", {{"path", "/"}, {"content", ""}, {"encoding", "utf-8"}}),
            R"(err {"kind":"InvalidPath"})");
}

TEST_F(DocumentCommands, ArgumentsThatDoNotDecodeAreRefusedBeforeAnyWork) {
  std::string p = dir_ / "never.md";
  // In order: a wrongly spelled encoding, a null encoding, a negative size, a fractional time, and
  // no content at all.
  for (Json bad : {Json{{"path", p}, {"content", "x"}, {"encoding", "UTF-8"}},
                   Json{{"path", p}, {"content", "x"}, {"encoding", nullptr}},
                   Json{{"path", p}, {"content", "x"}, {"encoding", "utf-8"}, {"expectedSize", -1}},
                   Json{{"path", p}, {"content", "x"}, {"encoding", "utf-8"}, {"expectedModifiedMs", 1.5}},
                   Json{{"path", p}, {"encoding", "utf-8"}}}) {
    std::string r = call("write_document", bad);
    // A decoding failure is answered with a bare JSON string, hence the quote right after "err ",
    // while failures of the commands themselves are objects with a "kind".
    EXPECT_EQ(r.rfind("err \"invalid args", 0), 0u) << r;
  }
  EXPECT_FALSE(std::filesystem::exists(p));
}

TEST_F(DocumentCommands, FolderAndEntryCommands) {
  // The spaces around the name are trimmed before the folder is made. In the expected text "/"
  // binds tighter than "+", so the path is joined first and the quotes go around the result.
  EXPECT_EQ(call("create_folder", {{"dir", dir_.path()}, {"name", " notes "}}), "ok \"" + dir_ / "notes" + "\"");
  EXPECT_EQ(call("create_markdown_file", {{"dir", dir_ / "notes"}, {"name", "a"}}),
            "ok \"" + dir_ / "notes/a.md" + "\"");
  // The call before turned "a" into "a.md", so the two spellings name the same file and the second
  // is refused.
  EXPECT_EQ(call("create_markdown_file", {{"dir", dir_ / "notes"}, {"name", "a.md"}}), R"(err {"kind":"AlreadyExists"})");
  EXPECT_EQ(call("create_folder", {{"dir", dir_.path()}, {"name", "a:b"}}), R"(err {"kind":"InvalidName"})");
  // A folder carries a "children" array and a file has no such key. The comparison is on text, so
  // the order of the fields is checked as well.
  EXPECT_EQ(call("list_markdown_folder", {{"path", dir_.path()}}),
            R"(ok {"entries":[{"name":"notes","path":")" + dir_ / "notes" +
                R"(","isDir":true,"children":[{"name":"a.md","path":")" + dir_ / "notes/a.md" +
                R"(","isDir":false}]}],"truncated":false})");
  EXPECT_EQ(call("rename_entry", {{"path", dir_ / "notes/a.md"}, {"newName", "b"}}),
            "ok \"" + dir_ / "notes/b.md" + "\"");
  EXPECT_EQ(call("is_directory", {{"path", dir_ / "notes"}}), "ok true");
  EXPECT_EQ(call("is_directory", {{"path", dir_ / "notes/b.md"}}), "ok false");
  // An empty path is a plain "no" here, not a rejection.
  EXPECT_EQ(call("is_directory", {{"path", ""}}), "ok false");
  EXPECT_EQ(call("move_to_trash", {{"path", dir_ / "missing"}}), R"(err {"kind":"NotFound"})");
  EXPECT_EQ(call("list_markdown_folder", {{"path", dir_ / "missing"}}), R"(err {"kind":"NotFound"})");
}

TEST_F(DocumentCommands, WatchCommandsAndTheHostsOwnChanges) {
  std::string p = dir_.put("w.md", "x");
  EXPECT_EQ(call("watch_document", {{"path", p}}), "ok null");
  EXPECT_EQ(call("watch_folder", {{"path", dir_.path()}}), "ok null");
  // Watching a document needs its folder to exist. The two failed watches must also leave no entry
  // behind, which the last check of this test would show.
  EXPECT_EQ(call("watch_document", {{"path", dir_ / "missing/w.md"}}), R"(err {"kind":"Unknown"})");
  EXPECT_EQ(call("watch_folder", {{"path", dir_ / "missing"}}), R"(err {"kind":"Unknown"})");

  // A save through the command, and a refused rename, reach no page as an
  // outside change of the document.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Only events from this index on are looked at, so whatever setting up the watches produced does
  // not count.
  size_t before = app_.events().size();
  ASSERT_EQ(call("write_document", {{"path", p}, {"content", "ours"}, {"encoding", "utf-8"}}).substr(0, 3), "ok ");
  EXPECT_EQ(call("rename_entry", {{"path", p}, {"newName", "x/y"}}), R"(err {"kind":"InvalidName"})");
  // After the save and the refused rename a suppression time must be set on the first watch entry;
  // the loop below then checks what actually reached the page.
  EXPECT_TRUE(app_.state<lq::documents::WatcherState>().entries.begin()->second.suppress_all_until.has_value());
  // The loop can only catch an unwanted event that has already arrived, so late notifications get
  // time to come in first.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  for (size_t i = before; i < app_.events().size(); ++i)
    EXPECT_NE(app_.events()[i].event, "file-external-change") << app_.events()[i].payload.dump();

  EXPECT_EQ(call("unwatch_document", {{"path", p}}), "ok null");
  // Unwatching something that is no longer watched succeeds as well, so a caller may repeat it.
  EXPECT_EQ(call("unwatch_document", {{"path", p}}), "ok null");
  EXPECT_EQ(call("unwatch_folder", {{"path", dir_.path()}}), "ok null");
  EXPECT_TRUE(app_.state<lq::documents::WatcherState>().entries.empty());
}

TEST_F(DocumentCommands, PathsHoldingNulAreRefusedAndTouchNothing) {
  // The system would read each path only up to the U+0000, that is, as an
  // existing file or folder.
  const std::string real = dir_.put("real.md", "kept");
  const std::string image = dir_.put("cat.png", "png");
  const std::string folder = dir_.mkdir("notes");
  // The explicit length keeps the leading zero: 1 byte plus the 4 of ".bak" makes 5. Built from
  // the literal alone, the string would be empty and every case below would name the real file.
  const std::string nul("\0.bak", 5);
  // Complete options, so that the image cases are refused for their paths and not for arguments
  // that do not decode.
  const Json options = {{"behavior", "copyToAssets"}, {"assetsFolderName", ""}};
  const std::set<std::string> before = dir_.names();

  struct Case {
    std::string cmd;
    Json args;
    std::string answer;
  };
  // The kind of refusal belongs to the command: a read answers ReadFailed, a write or rename
  // InvalidPath, a watch Unknown, and is_directory just says false. A change to the shared path
  // check must keep these answers apart.
  const Case cases[] = {
      {"read_document", {{"path", real + nul}}, R"(err {"kind":"ReadFailed"})"},
      {"write_document", {{"path", real + nul}, {"content", "lost"}, {"encoding", "utf-8"}},
       R"(err {"kind":"InvalidPath"})"},
      {"watch_document", {{"path", real + nul}}, R"(err {"kind":"Unknown"})"},
      {"watch_folder", {{"path", folder + nul}}, R"(err {"kind":"Unknown"})"},
      {"is_directory", {{"path", folder + nul}}, "ok false"},
      {"list_markdown_folder", {{"path", folder + nul}}, R"(err {"kind":"ReadFailed"})"},
      {"create_markdown_file", {{"dir", folder + nul}, {"name", "new"}}, R"(err {"kind":"WriteFailed"})"},
      {"create_folder", {{"dir", folder + nul}, {"name", "new"}}, R"(err {"kind":"WriteFailed"})"},
      {"rename_entry", {{"path", real + nul}, {"newName", "moved.md"}}, R"(err {"kind":"InvalidPath"})"},
      {"move_to_trash", {{"path", real + nul}}, R"(err {"kind":"DeleteFailed"})"},
      {"insert_image_from_file", {{"markdownPath", real + nul}, {"sourcePath", image}, {"options", options}},
       R"(err {"kind":"ReadFailed"})"},
      {"insert_image_from_file", {{"markdownPath", real}, {"sourcePath", image + nul}, {"options", options}},
       R"(err {"kind":"ReadFailed"})"},
      {"insert_image_from_bytes",
       {{"markdownPath", real + nul}, {"bytes", {1, 2}}, {"extension", "png"}, {"options", options}},
       R"(err {"kind":"ReadFailed"})"},
      {"allow_image_file", {{"path", image + nul}}, R"(err {"kind":"InvalidPath"})"},
      {"reveal_in_file_manager", {{"path", real + nul}}, R"(err {"kind":"Unknown"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.cmd, c.args), c.answer) << c.cmd << " " << c.args.dump();

  // The write case carried the content "lost", which would stand here if its path had been cut at
  // the zero.
  EXPECT_EQ(lq::test::slurp(real), "kept");
  EXPECT_EQ(dir_.names(), before);
  // Both create cases asked for "new" inside this folder, so a path cut short would have left an
  // entry here.
  EXPECT_TRUE(dir_.names("notes").empty());
  EXPECT_TRUE(app_.state<lq::documents::WatcherState>().entries.empty());
  EXPECT_TRUE(app_.desktop_calls().empty());
}

TEST_F(DocumentCommands, ASaveRemovesOnlyOurOwnStaleTemporaryFilesOfThatDocument) {
  const std::string doc = dir_.put("doc.md", "old");
  // What saves stopped before their rename leave behind, written an hour ago.
  const std::vector<std::string> stale = {".doc.md.1765000000000000000.tmp", ".doc.md.1765000000000000001-2.tmp"};
  // Names of other documents or of no save of ours, a folder, a link, and a
  // file written after this save began.
  const std::vector<std::string> kept = {".doc.md.1765000000000000000.tmp.bak", ".doc.md.x1.tmp",
                                         ".doc.md..tmp",                         ".doc.md.1-.tmp",
                                         ".doc.md.1765000000000000002",          "doc.md.1765000000000000003.tmp",
                                         ".other.md.1765000000000000004.tmp",    ".doc.mdx.1765000000000000005.tmp",
                                         ".doc.md.99999999999999999999.tmp"};
  const auto an_hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  // put() comes first and the time is set afterwards, since writing the file would make it new
  // again.
  for (const auto& name : stale) std::filesystem::last_write_time(dir_.put(name, "whole document"), an_hour_ago);
  // Each name misses the pattern in one way: text after .tmp, a letter among the digits, no
  // digits, nothing after the hyphen, no .tmp, no leading dot, or another document's name. The
  // last has only digits, but 20 nines exceed what 64 bits can hold.
  for (const auto& name : kept) std::filesystem::last_write_time(dir_.put(name, "x"), an_hour_ago);
  std::filesystem::create_directory(dir_ / ".doc.md.1765000000000000006.tmp");
  // The link has a leftover's name but points at the document itself, so neither the link nor its
  // target may be taken for a stale file.
  std::filesystem::create_symlink(doc, dir_ / ".doc.md.1765000000000000007.tmp");
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert({"doc.md", ".doc.md.1765000000000000006.tmp", ".doc.md.1765000000000000007.tmp"});
  // A file of ours by its name and age, but of another user: only root can
  // make one.
  if (geteuid() == 0) {
    const std::string foreign = dir_.put(".doc.md.1765000000000000008.tmp", "x");
    std::filesystem::last_write_time(foreign, an_hour_ago);
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    expected.insert(".doc.md.1765000000000000008.tmp");
  }
  // A leftover whose time is not older than the save.
  const std::string fresh = dir_.put(".doc.md.1765000000000000009.tmp", "x");
  // An hour ahead, so the file is newer than the save however long the test takes to get there.
  std::filesystem::last_write_time(fresh, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
  expected.insert(".doc.md.1765000000000000009.tmp");

  // A failed save removes nothing.
  EXPECT_EQ(call("write_document", {{"path", doc}, {"content", "new"}, {"encoding", "utf-8"}, {"expectedModifiedMs", 1}}),
            R"(err {"kind":"ExternalChangeConflict"})");
  // This has to be checked before the next save, because a successful one does remove these files.
  for (const auto& name : stale) EXPECT_TRUE(std::filesystem::exists(dir_ / name)) << name;

  ASSERT_EQ(call("write_document", {{"path", doc}, {"content", "new"}, {"encoding", "utf-8"}}).substr(0, 3), "ok ");
  // Comparing the whole set proves two things at once: the stale files are gone, and the save left
  // no temporary file of its own.
  EXPECT_EQ(dir_.names(), expected);
  EXPECT_EQ(lq::test::slurp(doc), "new");
}

TEST_F(DocumentCommands, AnImageSourceThatIsNoFileReservesNothing) {
  const std::string doc = dir_.put("todo.md", "x");
  const std::string folder = dir_.mkdir("pictures");
  // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
  // here, so a command that simply opened its source would hang instead of answering.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.png").c_str(), 0600), 0);
  const Json options = {{"behavior", "copyToAssets"}, {"assetsFolderName", ""}};
  testing::internal::CaptureStderr();
  // A pipe, a folder and a device: all three exist, so they are read failures, while the missing
  // file below is NotFound.
  for (const std::string& source : {dir_ / "pipe.png", folder, std::string("/dev/null")})
    EXPECT_EQ(call("insert_image_from_file", {{"markdownPath", doc}, {"sourcePath", source}, {"options", options}}),
              R"(err {"kind":"ReadFailed"})")
        << source;
  EXPECT_EQ(call("insert_image_from_file",
                 {{"markdownPath", doc}, {"sourcePath", dir_ / "missing.png"}, {"options", options}}),
            R"(err {"kind":"NotFound"})");
  // Ends the capture and drops the text; this test makes no demand on what is logged.
  testing::internal::GetCapturedStderr();
  // Neither an assets folder nor a placeholder for the copied image may remain after the refusals.
  EXPECT_EQ(dir_.names(), (std::set<std::string>{"todo.md", "pictures", "pipe.png"}));
}
