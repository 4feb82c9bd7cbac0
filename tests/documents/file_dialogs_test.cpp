// The three open dialogs through the dispatch, against the fake desktop.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/fake/fake_app.h"
#include "shell/command_table.h"
#include "shell/managed_states.h"
#include "support/recording_responder.h"

namespace lq::documents {
namespace {

using testing::RecordingResponder;
using Filter = std::optional<fw::FileFilter>;

// Each test gets its own fixture object and so its own fake app, which keeps a dialog left open in
// one test from being counted in another.
class FileDialogs : public ::testing::Test {
 protected:
  // Runs before the test body, so the states are in place before the first command is dispatched.
  void SetUp() override { shell::manage_states(app); }

  // Sends the command with an empty JSON object as arguments and returns without waiting for its
  // answer. The request shares ownership of the responder, so a task still running can answer it
  // after this call has returned.
  std::shared_ptr<RecordingResponder> call(const std::string& cmd, const std::string& window) {
    auto r = std::make_shared<RecordingResponder>();
    EXPECT_TRUE(shell::dispatch_invoke(app, fw::InvokeRequest{cmd, "{}", window, r}));
    return r;
  }
  // Waits until `n` dialogs are open (the commands run on task workers).
  void wait_for_dialogs(size_t n) {
    // Gives up after 500 sleeps of 2 ms, at least one second in all, so a command that opens no
    // dialog fails the test instead of hanging it.
    for (int i = 0; i < 500 && app.open_dialogs().size() < n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The loop also stops when there are too many dialogs; the equality check turns that surplus
    // into a failure.
    ASSERT_EQ(app.open_dialogs().size(), n);
  }

  fw::fake::FakeApp app;
};

TEST_F(FileDialogs, EachAsksForItsKindWithItsFilter) {
  struct Case {
    std::string cmd;
    fw::FileDialogKind kind;
    std::string filter;
    std::vector<std::string> extensions;
  };
  for (const Case& c : {
           Case{"open_markdown_file_dialog", fw::FileDialogKind::OpenFile, "Markdown", {"md", "markdown"}},
           Case{"open_image_file_dialog", fw::FileDialogKind::OpenFile, "Images",
                {"png", "jpg", "jpeg", "gif", "webp", "svg", "bmp"}},
           Case{"open_folder_dialog", fw::FileDialogKind::PickFolder, "", {}},
       }) {
    auto r = call(c.cmd, "main");
    wait_for_dialogs(1);
    auto shown = app.open_dialogs()[0];
    EXPECT_EQ(shown.window_label, "main");
    EXPECT_EQ(shown.request.kind, c.kind);
    // An empty filter name in the table means that the request must carry no filter at all, as for
    // the folder dialog.
    ASSERT_EQ(shown.request.filter.has_value(), !c.filter.empty()) << c.cmd;
    if (shown.request.filter) {
      EXPECT_EQ(shown.request.filter->name, c.filter);
      EXPECT_EQ(shown.request.filter->extensions, c.extensions);
    }
    EXPECT_FALSE(r->peek()) << "waits for the user";
    // Answering also takes the dialog off the open list: the next pass waits for exactly one and
    // reads index 0 again.
    ASSERT_TRUE(app.answer_dialog(0, "/home/u/Notes/Chosen.MD"));
    auto a = r->wait();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->ok);
    EXPECT_EQ(a->value, "/home/u/Notes/Chosen.MD") << "returned exactly as chosen";
  }
}

TEST_F(FileDialogs, CancelAnswersNullAndSeveralMayBeOpenAtOnce) {
  auto first = call("open_markdown_file_dialog", "main");
  wait_for_dialogs(1);
  auto second = call("open_folder_dialog", "editor-2");
  wait_for_dialogs(2);
  EXPECT_EQ(app.open_dialogs()[1].window_label, "editor-2");

  // The later dialog is answered first, which shows that an answer reaches its own caller and
  // leaves the other one waiting.
  ASSERT_TRUE(app.answer_dialog(1, "/home/u/Folder"));
  auto b = second->wait();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->value, "/home/u/Folder");
  EXPECT_FALSE(first->peek());

  // Cancelling is a success with a null value, not an error.
  ASSERT_TRUE(app.answer_dialog(0, std::nullopt));
  auto a = first->wait();
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->ok);
  EXPECT_EQ(a->value, nullptr);
  EXPECT_EQ(first->answers(), 1);
}

}  // namespace
}  // namespace lq::documents
