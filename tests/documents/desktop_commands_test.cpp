// The export, reveal, image access and font commands through the dispatch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "documents/temp_dir.h"
#include "framework/fake/fake_app.h"
#include "shell/command_table.h"
#include "shell/managed_states.h"
#include "support/recording_responder.h"

namespace lq::documents {
namespace {

using testing::RecordingResponder;

// Each test gets a new fixture and so a new fake app; calls recorded in one test don't count in
// another.
class DesktopCommands : public ::testing::Test {
 protected:
  void SetUp() override { shell::manage_states(app); }

  // Sends a command with its arguments as JSON text, then waits for the answer on the responder.
  // Without an answer the check fails and an empty Answer is returned, so the test goes on.
  RecordingResponder::Answer call(const std::string& cmd, const Json& args) {
    auto r = std::make_shared<RecordingResponder>();
    EXPECT_TRUE(shell::dispatch_invoke(app, fw::InvokeRequest{cmd, args.dump(), "main", r}));
    auto a = r->wait();
    EXPECT_TRUE(a) << cmd;
    return a.value_or(RecordingResponder::Answer{});
  }

  fw::fake::FakeApp app;
};

TEST_F(DesktopCommands, WritePdfExportRepliesThePathItOpened) {
  test::TempDir runtime;
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  // Copied because setenv may invalidate the pointer that getenv returned; old is later only
  // tested for null.
  std::string saved = old ? old : "";
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  auto a = call("write_pdf_export", {{"html", "<html>é</html>"}, {"fileName", "Notes: 1.html"}});
  // Restored before the first ASSERT, which could leave the test early and keep the variable
  // pointing at this test's folder.
  if (old) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1); else ::unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(a.ok) << a.value;
  EXPECT_EQ(a.value, runtime / "lumenquill/Notes_ 1.html");
  EXPECT_EQ(test::slurp(a.value.get<std::string>()), "<html>é</html>");
  ASSERT_EQ(app.desktop_calls().size(), 1u);
  EXPECT_EQ(app.desktop_calls()[0].path, a.value.get<std::string>());

  auto missing = call("write_pdf_export", {{"html", "<html>"}});
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(missing.value.is_string()) << "an argument rejection, not a kind";
}

TEST_F(DesktopCommands, AllowImageFileAndReveal) {
  test::TempDir dir;
  std::string file = dir.put("cat.png", "GIF89a");
  // The reply is the canonical path, which differs from file when the temporary folder is reached
  // through a symbolic link.
  std::string canonical = std::filesystem::canonical(file).string();
  auto a = call("allow_image_file", {{"path", file}});
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.value, canonical);
  // Serving the file shows that the command opened the image scope to it and didn't just return a
  // path.
  EXPECT_EQ(app.image_scope().serve(canonical).status, 200);

  ::testing::internal::CaptureStderr();
  auto folder = call("allow_image_file", {{"path", dir.path()}});
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(folder.ok);
  EXPECT_EQ(folder.value, Json::parse(R"({"kind":"InvalidPath"})"));

  auto shown = call("reveal_in_file_manager", {{"path", file}});
  EXPECT_TRUE(shown.ok);
  EXPECT_EQ(shown.value, nullptr);
  // With both the file manager and the opening made to fail, the reply is the Unknown kind.
  app.set_file_manager_failure("none");
  app.set_open_failure("none");
  auto failed = call("reveal_in_file_manager", {{"path", file}});
  EXPECT_EQ(failed.value, Json::parse(R"({"kind":"Unknown"})"));
}

TEST_F(DesktopCommands, ImageInsertionRepliesLinkText) {
  test::TempDir dir;
  std::string doc = dir.put("Notes/todo.md");
  std::string source = dir.put("Pics/cat.png", "cat");
  auto copied = call("insert_image_from_file",
                     {{"markdownPath", doc}, {"sourcePath", source}, {"options", Json::object()}});
  EXPECT_EQ(copied.value, "todo.assets/cat.png");
  auto linked = call("insert_image_from_file", {{"markdownPath", doc},
                                                {"sourcePath", source},
                                                {"options", Json::array({"linkInPlace"})}});
  EXPECT_EQ(linked.value, "../Pics/cat.png");
  auto pasted = call("insert_image_from_bytes", {{"markdownPath", doc},
                                                 {"bytes", {137, 80, 78, 71, 0, 255}},
                                                 {"extension", "png"},
                                                 {"options", {{"assetsFolderName", "img"}}}});
  ASSERT_TRUE(pasted.ok) << pasted.value;
  // The six decimal bytes are 0x89, "PNG", 0 and 0xFF; the length keeps the NUL and what follows
  // it.
  EXPECT_EQ(test::slurp(dir / ("Notes/" + pasted.value.get<std::string>())), std::string("\x89PNG\0\xFF", 6));
  auto unsaved = call("insert_image_from_bytes",
                      {{"markdownPath", " "}, {"bytes", Json::array()}, {"extension", "png"}, {"options", Json::object()}});
  EXPECT_EQ(unsaved.value, Json::parse(R"({"kind":"DocumentNotSaved"})"));

  // The options are required and strict: a rejection text, and nothing is created.
  for (Json options : {Json(nullptr), Json("copyToAssets"), Json::parse(R"({"behavior":"LinkInPlace"})")}) {
    auto r = call("insert_image_from_file", {{"markdownPath", doc}, {"sourcePath", source}, {"options", options}});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.value.is_string()) << r.value;
  }
  auto missing = call("insert_image_from_file", {{"markdownPath", doc}, {"sourcePath", source}});
  EXPECT_TRUE(missing.value.is_string());
  // 256 doesn't fit in a byte, so the whole call is rejected.
  auto bad_byte = call("insert_image_from_bytes",
                       {{"markdownPath", doc}, {"bytes", {1, 256}}, {"extension", "png"}, {"options", Json::object()}});
  EXPECT_TRUE(bad_byte.value.is_string());
  // Only the first call added a file here: linking copies nothing, the paste named another folder,
  // and the rejected calls left nothing behind.
  EXPECT_EQ(dir.names("Notes/todo.assets"), (std::set<std::string>{"cat.png"}));
}

TEST_F(DesktopCommands, ListSystemFontsRepliesAListOfNames) {
  auto a = call("list_system_fonts", Json::object());
  ASSERT_TRUE(a.ok);
  ASSERT_TRUE(a.value.is_array());
  // Installed fonts differ between machines, so only the shape is checked, and an empty list
  // passes.
  for (const auto& name : a.value) EXPECT_TRUE(name.is_string());
}

}  // namespace
}  // namespace lq::documents
