#include "shell/editor_windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "framework/fake/fake_app.h"
#include "shell/dispatch.h"
#include "shell/drag_ghost.h"
#include "shell/managed_states.h"
#include "support/recording_responder.h"

namespace lq::shell {
namespace {

using testing::RecordingResponder;

const char* kSeed =
    R"({"path":"/d/a.md","content":"x","savedContent":"y","modifiedMs":7,"size":1,"eol":"\n",)"
    R"("finalNewline":true,"encoding":"utf-8","title":"a.md"})";

class WindowCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manage_states(app);
    app.set_app_data_dir(std::filesystem::temp_directory_path() / "lq-editor-windows-test-none");
    open("main");
  }

  void open(const std::string& label) {
    fw::WindowSpec spec;
    spec.label = label;
    app.build_window(spec);
  }

  // Calls a command from `window` and waits for its answer.
  RecordingResponder::Answer call(const std::string& cmd, const std::string& args, const std::string& window = "main") {
    auto r = std::make_shared<RecordingResponder>();
    EXPECT_TRUE(dispatch_invoke(app, fw::InvokeRequest{cmd, args, window, r})) << cmd;
    auto a = r->wait();
    EXPECT_TRUE(a) << cmd << " was not answered";
    return a.value_or(RecordingResponder::Answer{false, "no answer"});
  }

  fw::fake::FakeApp app;
};

TEST_F(WindowCommandsTest, OpenEditorWindowPlacesTheWindowAndKeepsTheSeedForIt) {
  app.set_monitors(std::vector<fw::Monitor>{{"m", {0, 0}, {3840, 2160}, {0, 0}, {3840, 2100}, 1.5}});
  auto a = call("open_editor_window", std::string(R"({"x":100.9,"y":-0.5,"seed":)") + kSeed + "}");
  ASSERT_TRUE(a.ok) << a.value;
  std::string label = a.value.get<std::string>();
  ASSERT_EQ(label.size(), 43u);
  EXPECT_EQ(label.substr(0, 7), "editor-");
  auto w = app.fake_window(label);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->spec().url, "index.html");
  EXPECT_EQ(w->spec().min_width, 480);
  EXPECT_EQ(*w->outer_position(), (fw::PhysicalPosition{100, 0}));
  EXPECT_EQ(*w->inner_size(), (fw::PhysicalSize{1650, 1140}));

  EXPECT_EQ(call("take_pending_seed_tab", "{}", "main").value, nullptr);
  auto seed = call("take_pending_seed_tab", "{}", label);
  EXPECT_EQ(seed.value, Json::parse(kSeed));
  EXPECT_EQ(call("take_pending_seed_tab", "{}", label).value, nullptr) << "taken once";
}

TEST_F(WindowCommandsTest, AFailedBuildAnswersUnknownAndDropsTheSeed) {
  app.set_build_failure("no display");
  auto a = call("open_editor_window", std::string(R"({"x":0,"y":0,"seed":)") + kSeed + "}");
  EXPECT_EQ(a.value, app_error_json(AppError::Unknown));
  std::lock_guard lk(app.state<PendingSeedTabs>().mu);
  EXPECT_TRUE(app.state<PendingSeedTabs>().seeds.empty());
}

TEST_F(WindowCommandsTest, AWindowClosedBeforeTakingItsSeedLeavesNothingBehind) {
  auto a = call("open_editor_window", std::string(R"({"x":0,"y":0,"seed":)") + kSeed + "}");
  app.window(a.value.get<std::string>())->destroy();
  std::lock_guard lk(app.state<PendingSeedTabs>().mu);
  EXPECT_TRUE(app.state<PendingSeedTabs>().seeds.empty());
}

TEST_F(WindowCommandsTest, MalformedArgumentsAreRefusedBeforeAnyWindowIsBuilt) {
  EXPECT_EQ(call("open_editor_window", R"({"seed":"x","x":0,"y":0})").value,
            R"(invalid args `seed` for command `open_editor_window`: invalid type: string "x", expected struct TabSeedPayload)");
  EXPECT_EQ(call("open_editor_window", std::string(R"({"y":0,"seed":)") + kSeed + "}").value,
            "invalid args `x` for command `open_editor_window`: command open_editor_window missing required key x");
  EXPECT_EQ(app.windows().size(), 1u);
}

TEST_F(WindowCommandsTest, MoveTabGoesToExistingEditorWindowsOnly) {
  open("settings");
  open("editor-b");
  std::string args = std::string(R"({"targetLabel":"editor-b","seed":)") + kSeed + "}";
  auto a = call("move_tab_to_window", args);
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, nullptr);
  auto events = app.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, "tab-incoming");
  EXPECT_EQ(events[0].to, "editor-b");
  EXPECT_EQ(events[0].payload, Json::parse(kSeed));
  EXPECT_TRUE(app.fake_window("editor-b")->focused());
  for (std::string target : {"settings", "drag-ghost", "editor-gone", "Main"}) {
    auto r = call("move_tab_to_window", std::string(R"({"targetLabel":")") + target + R"(","seed":)" + kSeed + "}");
    EXPECT_EQ(r.value, app_error_json(AppError::NotFound)) << target;
  }
  EXPECT_EQ(app.events().size(), 1u);
}

TEST_F(WindowCommandsTest, BoundsListOtherEditorWindows) {
  EXPECT_EQ(call("list_editor_windows_bounds", "{}", "main").value, Json::array());
  open("settings");
  open("editor-b");
  app.fake_window("main")->set_geometry({-10, 20}, {800, 600});
  auto from_b = call("list_editor_windows_bounds", "{}", "editor-b");
  EXPECT_EQ(from_b.value, Json::parse(R"([{"label":"main","x":-10,"y":20,"width":800,"height":600,"scaleFactor":1.0}])"));
  app.fake_window("main")->failures().position = true;
  EXPECT_EQ(call("list_editor_windows_bounds", "{}", "editor-b").value, Json::array());
}

TEST_F(WindowCommandsTest, DragGhostFollowsThePointerAndShowsItsFirstContent) {
  app.set_monitors(std::vector<fw::Monitor>{{"m", {0, 0}, {3840, 2160}, {0, 0}, {3840, 2100}, 2.0}});
  EXPECT_EQ(call("close_drag_ghost", "{}").value, nullptr) << "no ghost yet";
  EXPECT_EQ(call("move_drag_ghost", R"({"x":10,"y":10})").value, nullptr);
  EXPECT_FALSE(app.window("drag-ghost"));

  EXPECT_TRUE(call("open_drag_ghost", R"({"title":"a.md","isDirty":true,"x":500,"y":400})").ok);
  auto ghost = app.fake_window("drag-ghost");
  ASSERT_TRUE(ghost);
  EXPECT_FALSE(ghost->spec().decorations);
  EXPECT_FALSE(ghost->spec().focus);
  EXPECT_TRUE(ghost->ignores_cursor());
  EXPECT_FALSE(ghost->has_menu());
  EXPECT_EQ(*ghost->inner_size(), (fw::PhysicalSize{360, 64}));
  EXPECT_EQ(*ghost->outer_position(), (fw::PhysicalPosition{500, 368}));

  EXPECT_TRUE(call("open_drag_ghost", R"({"title":"b.md","isDirty":false,"x":600,"y":400})").ok);
  EXPECT_EQ(*ghost->outer_position(), (fw::PhysicalPosition{600, 368}));
  EXPECT_EQ(call("take_pending_ghost_content", "{}").value, Json::parse(R"({"title":"a.md","isDirty":true})"));
  EXPECT_EQ(call("take_pending_ghost_content", "{}").value, nullptr);

  EXPECT_EQ(call("move_drag_ghost", R"({"x":-3.7,"y":400})").value, nullptr);
  EXPECT_EQ(*ghost->outer_position(), (fw::PhysicalPosition{-3, 368}));
  EXPECT_EQ(call("close_drag_ghost", "{}").value, nullptr);
  EXPECT_FALSE(app.window("drag-ghost"));
  EXPECT_EQ(ghost->close_requests(), 0) << "destroyed without asking its page";
}

TEST_F(WindowCommandsTest, GhostThatCannotBeBuiltAnswersUnknown) {
  app.set_build_failure("no display");
  EXPECT_EQ(call("open_drag_ghost", R"({"title":"a","isDirty":false,"x":0,"y":0})").value,
            app_error_json(AppError::Unknown));
}

}  // namespace
}  // namespace lq::shell
