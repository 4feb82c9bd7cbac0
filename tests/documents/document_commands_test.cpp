// The document commands through the real dispatch: JSON arguments in, JSON
// replies and rejections out.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "documents/temp_dir.h"
#include "documents/watch_test_support.h"
#include "documents/watcher.h"
#include "framework/fake/fake_app.h"
#include "shell/dispatch.h"
#include "shell/managed_states.h"
#include "support/recording_responder.h"

using lq::Json;
using lq::test::slurp;
using lq::test::TempDir;

namespace {

class DocumentCommands : public ::testing::Test {
 protected:
  void SetUp() override { lq::shell::manage_states(app_); }
  void TearDown() override {
    std::lock_guard lock(app_.state<lq::WatcherState>().mu);
    app_.state<lq::WatcherState>().entries.clear();
  }

  // "ok <reply>" or "err <rejection>".
  std::string call(const std::string& cmd, const Json& args) {
    auto r = std::make_shared<lq::testing::RecordingResponder>();
    EXPECT_TRUE(lq::shell::dispatch_invoke(app_, lq::fw::InvokeRequest{cmd, args.dump(), "main", r})) << cmd;
    auto answer = r->wait();
    if (!answer) return "no answer";
    return (answer->ok ? "ok " : "err ") + answer->value.dump();
  }

  lq::fw::fake::FakeApp& app_ = lq::test::lasting_fake_app();
  TempDir dir_;
};

}  // namespace

TEST_F(DocumentCommands, ReadAndWriteDocuments) {
  std::string p = dir_ / "doc.md";
  std::string saved = call("write_document", {{"path", p}, {"content", "A\r\n"}, {"encoding", {{"utf-16be", nullptr}}}});
  ASSERT_EQ(saved.rfind("ok {\"modifiedMs\":", 0), 0u) << saved;
  Json s = Json::parse(saved.substr(3));
  EXPECT_EQ(s["size"], 8);
  EXPECT_EQ(slurp(p), std::string("\xFE\xFF\0A\0\r\0\n", 8));

  std::string read = call("read_document", {{"path", p}});
  EXPECT_EQ(read, "ok {\"content\":\"A\\r\\n\",\"modifiedMs\":" + s["modifiedMs"].dump() +
                      ",\"size\":8,\"encoding\":\"utf-16be\"}");

  // The conflict test with the facts of the last read.
  EXPECT_EQ(call("write_document", {{"path", p}, {"content", "B"}, {"encoding", "utf-8"},
                                    {"expectedModifiedMs", s["modifiedMs"]}, {"expectedSize", 7}}),
            R"(err {"kind":"ExternalChangeConflict"})");
  EXPECT_EQ(call("write_document", {{"path", p}, {"content", "B"}, {"encoding", "utf-8"},
                                    {"expectedModifiedMs", s["modifiedMs"]}, {"expectedSize", nullptr}})
                .substr(0, 3),
            "ok ");
  EXPECT_EQ(slurp(p), "B");

  EXPECT_EQ(call("read_document", {{"path", dir_ / "missing.md"}}), R"(err {"kind":"NotFound"})");
  EXPECT_EQ(call("write_document", {{"path", "/"}, {"content", ""}, {"encoding", "utf-8"}}),
            R"(err {"kind":"InvalidPath"})");
}

TEST_F(DocumentCommands, ArgumentsThatDoNotDecodeAreRefusedBeforeAnyWork) {
  std::string p = dir_ / "never.md";
  for (Json bad : {Json{{"path", p}, {"content", "x"}, {"encoding", "UTF-8"}},
                   Json{{"path", p}, {"content", "x"}, {"encoding", nullptr}},
                   Json{{"path", p}, {"content", "x"}, {"encoding", "utf-8"}, {"expectedSize", -1}},
                   Json{{"path", p}, {"content", "x"}, {"encoding", "utf-8"}, {"expectedModifiedMs", 1.5}},
                   Json{{"path", p}, {"encoding", "utf-8"}}}) {
    std::string r = call("write_document", bad);
    EXPECT_EQ(r.rfind("err \"invalid args", 0), 0u) << r;
  }
  EXPECT_FALSE(std::filesystem::exists(p));
}

TEST_F(DocumentCommands, FolderAndEntryCommands) {
  EXPECT_EQ(call("create_folder", {{"dir", dir_.path()}, {"name", " notes "}}), "ok \"" + dir_ / "notes" + "\"");
  EXPECT_EQ(call("create_markdown_file", {{"dir", dir_ / "notes"}, {"name", "a"}}),
            "ok \"" + dir_ / "notes/a.md" + "\"");
  EXPECT_EQ(call("create_markdown_file", {{"dir", dir_ / "notes"}, {"name", "a.md"}}), R"(err {"kind":"AlreadyExists"})");
  EXPECT_EQ(call("create_folder", {{"dir", dir_.path()}, {"name", "a:b"}}), R"(err {"kind":"InvalidName"})");
  EXPECT_EQ(call("list_markdown_folder", {{"path", dir_.path()}}),
            R"(ok {"entries":[{"name":"notes","path":")" + dir_ / "notes" +
                R"(","isDir":true,"children":[{"name":"a.md","path":")" + dir_ / "notes/a.md" +
                R"(","isDir":false}]}],"truncated":false})");
  EXPECT_EQ(call("rename_entry", {{"path", dir_ / "notes/a.md"}, {"newName", "b"}}),
            "ok \"" + dir_ / "notes/b.md" + "\"");
  EXPECT_EQ(call("is_directory", {{"path", dir_ / "notes"}}), "ok true");
  EXPECT_EQ(call("is_directory", {{"path", dir_ / "notes/b.md"}}), "ok false");
  EXPECT_EQ(call("is_directory", {{"path", ""}}), "ok false");
  EXPECT_EQ(call("move_to_trash", {{"path", dir_ / "missing"}}), R"(err {"kind":"NotFound"})");
  EXPECT_EQ(call("list_markdown_folder", {{"path", dir_ / "missing"}}), R"(err {"kind":"NotFound"})");
}

TEST_F(DocumentCommands, WatchCommandsAndTheHostsOwnChanges) {
  std::string p = dir_.put("w.md", "x");
  EXPECT_EQ(call("watch_document", {{"path", p}}), "ok null");
  EXPECT_EQ(call("watch_folder", {{"path", dir_.path()}}), "ok null");
  EXPECT_EQ(call("watch_document", {{"path", dir_ / "missing/w.md"}}), R"(err {"kind":"Unknown"})");
  EXPECT_EQ(call("watch_folder", {{"path", dir_ / "missing"}}), R"(err {"kind":"Unknown"})");

  // A save through the command, and a refused rename, reach no page as an
  // outside change of the document.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  size_t before = app_.events().size();
  ASSERT_EQ(call("write_document", {{"path", p}, {"content", "ours"}, {"encoding", "utf-8"}}).substr(0, 3), "ok ");
  EXPECT_EQ(call("rename_entry", {{"path", p}, {"newName", "x/y"}}), R"(err {"kind":"InvalidName"})");
  EXPECT_TRUE(app_.state<lq::WatcherState>().entries.begin()->second.suppress_all_until.has_value());
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  for (size_t i = before; i < app_.events().size(); ++i)
    EXPECT_NE(app_.events()[i].event, "file-external-change") << app_.events()[i].payload.dump();

  EXPECT_EQ(call("unwatch_document", {{"path", p}}), "ok null");
  EXPECT_EQ(call("unwatch_document", {{"path", p}}), "ok null");
  EXPECT_EQ(call("unwatch_folder", {{"path", dir_.path()}}), "ok null");
  EXPECT_TRUE(app_.state<lq::WatcherState>().entries.empty());
}
