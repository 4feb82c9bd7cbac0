/*
 * Drives the window commands of the shell through `dispatch_invoke` against a fake app, and checks
 * which window ends up holding a tab. A tab travels as a JSON seed: a new window fetches it with
 * `take_pending_seed_tab`, while an existing one receives a `tab-incoming` event and confirms it
 * with a receipt. The sender's answer is held back until the tab is taken or refused, so tests
 * start a command, wait for the window or event to appear, act on it, and only then read the
 * answer. Bounds listing and the drag ghost are tested through the same fixture.
 */
#include "shell/editor_windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <future>
#include <thread>

#include "framework/fake/fake_app.h"
#include "shell/command_table.h"
#include "shell/drag_ghost.h"
#include "shell/managed_states.h"
#include "shell/commands/thread_pool.h"
#include "support/recording_responder.h"

namespace lq::shell {

using namespace commands;
namespace {

using testing::RecordingResponder;

// In a raw string the `\n` of `eol` stays as a backslash and an n, which the JSON parser turns
// into a line break. Payloads are compared with `Json::parse(kSeed)`, so key order and spacing in
// the text do not matter.
const char* kSeed =
    R"({"path":"/d/a.md","content":"x","savedContent":"y","modifiedMs":7,"size":1,"eol":"\n",)"
    R"("finalNewline":true,"encoding":"utf-8","title":"a.md"})";

// Starts each test with one editor window, `main`, already open. Window counts therefore begin at
// 1, and `main` is a possible receiver for an orphaned tab unless a test destroys it.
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
    // A missing answer becomes a failed one with a text value, so the comparisons in the test fail
    // in the ordinary way instead of reading an empty optional.
    return a.value_or(RecordingResponder::Answer{false, "no answer"});
  }

  // Starts a command from `window` without waiting for its answer.
  std::shared_ptr<RecordingResponder> start(const std::string& cmd, const std::string& args,
                                            const std::string& window = "main") {
    auto r = std::make_shared<RecordingResponder>();
    EXPECT_TRUE(dispatch_invoke(app, fw::InvokeRequest{cmd, args, window, r})) << cmd;
    return r;
  }

  // The label of the editor window that open_editor_window is building.
  std::string new_window_label() {
    // The build runs while the test goes on, so the label is polled for, 1000 times 5 ms or about
    // 5 seconds at most. The length of 43, which is the 7 characters of `editor-` plus 36 more,
    // keeps short labels that the tests open themselves, such as `editor-src`, from matching.
    for (int i = 0; i < 1000; ++i) {
      for (const auto& w : app.windows())
        if (w->label().rfind("editor-", 0) == 0 && w->label().size() == 43) return w->label();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "no new editor window";
    return "";
  }

  // Waits until `n` events have been sent to pages.
  void wait_for_events(size_t n) {
    // `n` counts the events since the app was made, not since the last call, so a test that has
    // already caused events must add its earlier count. The assertion on failure leaves only this
    // helper; the test itself runs on.
    for (int i = 0; i < 1000 && app.events().size() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(app.events().size(), n);
  }

  // The seed goes in as JSON text without quotes round it, because the command expects an object
  // there and not a string.
  std::string open_args() const { return std::string(R"({"x":0,"y":0,"seed":)") + kSeed + "}"; }
  std::string move_args(const std::string& target) const {
    return std::string(R"({"targetLabel":")") + target + R"(","seed":)" + kSeed + "}";
  }

  fw::fake::FakeApp app;
};

// The pointer position is cut toward zero, so 100.9 becomes 100 and -0.5 becomes 0. The size is
// scaled by the monitor: 1100 x 760 at 1.5 gives 1650 x 1140.
TEST_F(WindowCommandsTest, OpenEditorWindowPlacesTheWindowAndAnswersOnceItsPageHasTheSeed) {
  app.set_monitors(std::vector<fw::Monitor>{{"m", {0, 0}, {3840, 2160}, {0, 0}, {3840, 2100}, 1.5}});
  auto sent = start("open_editor_window", std::string(R"({"x":100.9,"y":-0.5,"seed":)") + kSeed + "}");
  std::string label = new_window_label();
  ASSERT_EQ(label.size(), 43u);
  auto w = app.fake_window(label);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->spec().url, "index.html");
  EXPECT_EQ(w->spec().min_width, 480);

  // Another window asking gets null and must not use the seed up, since the new window still
  // fetches it two steps later. The seed is bound to the label of the window it was made for.
  EXPECT_EQ(call("take_pending_seed_tab", "{}", "main").value, nullptr);
  EXPECT_FALSE(sent->peek()) << "the sender keeps the tab until the new page has it";
  auto seed = call("take_pending_seed_tab", "{}", label);
  EXPECT_EQ(seed.value, Json::parse(kSeed));
  auto a = sent->wait();
  ASSERT_TRUE(a && a->ok);
  EXPECT_EQ(a->value, label);
  EXPECT_EQ(call("take_pending_seed_tab", "{}", label).value, nullptr) << "taken once";
  EXPECT_EQ(*w->outer_position(), (fw::PhysicalPosition{100, 0}));
  EXPECT_EQ(*w->inner_size(), (fw::PhysicalSize{1650, 1140}));
}

// At (1800, 900) a window of 1100 x 760 would reach to 2900 x 1660, so it has to be moved back.
// The lower limit is 1040, the height of the work area, and not the monitor's full 1080.
TEST_F(WindowCommandsTest, AWindowDroppedAtTheMonitorsEdgeOpensWhollyOnIt) {
  app.set_monitors(std::vector<fw::Monitor>{{"m", {0, 0}, {1920, 1080}, {0, 0}, {1920, 1040}, 1.0}});
  auto sent = start("open_editor_window", std::string(R"({"x":1800,"y":900,"seed":)") + kSeed + "}");
  auto w = app.fake_window(new_window_label());
  ASSERT_TRUE(w);
  EXPECT_EQ(*w->inner_size(), (fw::PhysicalSize{1100, 760}));
  const auto pos = *w->outer_position();
  EXPECT_TRUE(pos.x >= 0 && pos.y >= 0 && pos.x + 1100 <= 1920 && pos.y + 760 <= 1040) << pos.x << "," << pos.y;
  // Taking the seed completes the pending open, so that the test does not end with a sender still
  // waiting.
  call("take_pending_seed_tab", "{}", w->label());
  ASSERT_TRUE(sent->wait());
}

TEST_F(WindowCommandsTest, AFailedBuildAnswersUnknownAndDropsTheSeed) {
  app.set_build_failure("no display");
  auto a = call("open_editor_window", open_args());
  EXPECT_EQ(a.value, app_error_json(AppError::Unknown));
  // Commands may work on other threads, so the map of seeds is read under its own mutex. A seed
  // left here would belong to a window that never came to be.
  std::lock_guard lk(app.state<PendingSeedTabs>().mu);
  EXPECT_TRUE(app.state<PendingSeedTabs>().seeds.empty());
}

// A new window that goes before its page took the tab gives it back: to the
// sender, whose send fails, or to another editor window when the sender is
// gone too. Nothing is left behind.
TEST_F(WindowCommandsTest, AWindowClosedBeforeTakingItsSeedGivesTheTabBack) {
  open("editor-src");
  auto to_sender = start("open_editor_window", open_args(), "editor-src");
  // The sender is still open at this point, so the tab returns through the failed answer alone. A
  // `tab-incoming` event as well would leave the user with two copies, hence the check that there
  // are no events.
  app.window(new_window_label())->destroy();
  auto a = to_sender->wait();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->value, app_error_json(AppError::Unknown)) << "the sender puts the tab back";
  EXPECT_TRUE(app.events().empty());

  auto orphan = start("open_editor_window", open_args(), "editor-src");
  std::string label = new_window_label();
  // The sender goes first, so by the time the new window closes nobody is left to act on a failed
  // answer. The events are read straight after `destroy` with no wait, which requires the
  // hand-over to be finished when that call returns.
  app.window("editor-src")->destroy();
  app.window(label)->destroy();
  auto events = app.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, "tab-incoming");
  EXPECT_EQ(events[0].to, "main");
  EXPECT_EQ(events[0].payload, Json::parse(kSeed));
  std::lock_guard lk(app.state<PendingSeedTabs>().mu);
  EXPECT_TRUE(app.state<PendingSeedTabs>().seeds.empty());
}

// Each call has one bad argument: a seed that is a string, then a missing `x`. The count of 1 is
// `main` alone, so arguments must be decoded before any window is made.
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
  // Receipts are not held in this test, so the fake confirms the event by itself and the call can
  // wait for its answer.
  auto a = call("move_tab_to_window", args);
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, nullptr);
  auto events = app.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, "tab-incoming");
  EXPECT_EQ(events[0].to, "editor-b");
  EXPECT_EQ(events[0].payload, Json::parse(kSeed));
  EXPECT_TRUE(app.fake_window("editor-b")->focused());
  // Each target fails for its own reason: `settings` is open but takes no tabs, `drag-ghost` and
  // `editor-gone` are not open, and `Main` differs from `main` in case. None of them may cause an
  // event, so the count stays at 1.
  for (std::string target : {"settings", "drag-ghost", "editor-gone", "Main"}) {
    auto r = call("move_tab_to_window", move_args(target));
    EXPECT_EQ(r.value, app_error_json(AppError::NotFound)) << target;
  }
  EXPECT_EQ(app.events().size(), 1u);
}

// The send of a moved tab succeeds only once the target's page has taken it;
// otherwise it fails and the sender puts the tab back.
TEST_F(WindowCommandsTest, AMovedTabIsTakenOrGivenBack) {
  // `then` is what happens to the target after the event has reached it, and `answer` is what the
  // sender must get. Null means the tab was taken; a closed target gives NotFound and a refusing
  // page gives Unknown.
  struct Case {
    const char* name;
    std::function<void(fw::fake::FakeApp&)> then;
    Json answer;
  };
  const std::vector<Case> cases = {
      {"the page takes it", [](fw::fake::FakeApp& app) { app.answer_receipts("editor-b", true); }, nullptr},
      {"the window closes first", [](fw::fake::FakeApp& app) { app.window("editor-b")->destroy(); },
       app_error_json(AppError::NotFound)},
      {"the page cannot take it", [](fw::fake::FakeApp& app) { app.answer_receipts("editor-b", false); },
       app_error_json(AppError::Unknown)},
  };
  // Without this the fake would confirm each event at once, and there would be no moment at which
  // the tab is sent but not yet taken.
  app.hold_receipts(true);
  for (const auto& c : cases) {
    open("editor-b");
    // Events pile up over the rounds, so each round waits for one more than it found.
    const size_t before = app.events().size();
    auto sent = start("move_tab_to_window", move_args("editor-b"));
    wait_for_events(before + 1);
    EXPECT_FALSE(sent->peek()) << c.name << ": no answer before the page has the tab";
    c.then(app);
    auto a = sent->wait();
    ASSERT_TRUE(a) << c.name;
    EXPECT_EQ(a->value, c.answer) << c.name;
    EXPECT_EQ(sent->answers(), 1) << c.name;
    // The second case has already closed the window; in the others it must go so that the next
    // round can open the label afresh.
    if (app.window("editor-b")) app.window("editor-b")->destroy();
  }
}

// Event 0 is the move to `editor-b` and event 1 is the rescue. With both ends of the move closed,
// `main` is the one editor window left to take the tab.
TEST_F(WindowCommandsTest, AMovedTabWhoseSenderClosedGoesToAnotherEditorWindow) {
  app.hold_receipts(true);
  open("editor-src");
  open("editor-b");
  auto sent = start("move_tab_to_window", move_args("editor-b"), "editor-src");
  wait_for_events(1);
  app.window("editor-src")->destroy();
  app.window("editor-b")->destroy();
  auto events = app.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].event, "tab-incoming");
  EXPECT_EQ(events[1].to, "main");
  EXPECT_EQ(events[1].payload, Json::parse(kSeed));
}

TEST_F(WindowCommandsTest, AnOrphanedTabGoesToExactlyOneOfTheOtherEditorWindows) {
  // Sender and target both close; two other editor windows are open (and the
  // settings and ghost windows, which never take tabs): one copy, not two.
  struct Case {
    // `send` runs up to the point where the tab is under way and not yet taken, and returns the
    // window that holds it. It opens that window itself if the case needs one.
    const char* name;
    std::function<std::string()> send;  // the target's label
  };
  const std::vector<Case> cases = {
      {"a new window closed before taking its seed",
       [this] {
         start("open_editor_window", open_args(), "editor-src");
         return new_window_label();
       }},
      {"a move whose target closed before taking it",
       [this] {
         open("editor-b");
         const size_t before = app.events().size();
         start("move_tab_to_window", move_args("editor-b"), "editor-src");
         wait_for_events(before + 1);
         return std::string("editor-b");
       }},
  };
  app.hold_receipts(true);
  open("editor-c");
  open("settings");
  open("drag-ghost");
  for (const Case& c : cases) {
    open("editor-src");
    const std::string target = c.send();
    // Counted after `send`, because a move has by then already sent its own event to the target.
    // The one further event allowed is the hand-over.
    const size_t before = app.events().size();
    app.window("editor-src")->destroy();
    app.window(target)->destroy();
    auto events = app.events();
    ASSERT_EQ(events.size(), before + 1) << c.name;
    EXPECT_EQ(events.back().event, "tab-incoming") << c.name;
    // Either window will do, as the choice between the two is not part of the rule; that there is
    // exactly one event is.
    EXPECT_TRUE(events.back().to == "main" || events.back().to == "editor-c") << c.name << ": " << events.back().to;
  }
}

TEST_F(WindowCommandsTest, AnOrphanedTabIsNeverOfferedBackToTheWindowThatRefusedIt) {
  // The sender closes, then the target's page cannot take the tab while the
  // target stays open. The target comes first in the list of windows: the tab
  // must still go elsewhere.
  app.hold_receipts(true);
  // `main` would otherwise stand before `editor-b` in the list and take the tab, and the case
  // would prove nothing.
  app.window("main")->destroy();
  open("editor-b");
  open("editor-c");
  open("editor-src");
  const size_t before = app.events().size();
  start("move_tab_to_window", move_args("editor-b"), "editor-src");
  wait_for_events(before + 1);
  app.window("editor-src")->destroy();
  app.answer_receipts("editor-b", false);
  auto events = app.events();
  ASSERT_EQ(events.size(), before + 2);
  EXPECT_EQ(events.back().event, "tab-incoming");
  EXPECT_EQ(events.back().to, "editor-c");
  EXPECT_EQ(events.back().payload, Json::parse(kSeed));

  // With no other editor window, it is not offered back either.
  open("editor-src");
  // Taken before `editor-c` closes, so the final count of `now + 1` allows for the new move only:
  // neither closing `editor-c` nor the refusal may send anything.
  const size_t now = app.events().size();
  app.window("editor-c")->destroy();
  start("move_tab_to_window", move_args("editor-b"), "editor-src");
  wait_for_events(now + 1);
  app.window("editor-src")->destroy();
  ::testing::internal::CaptureStderr();
  app.answer_receipts("editor-b", false);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[lumenquill] the tab \"a.md\" could not be handed back: no editor window is open\n");
  EXPECT_EQ(app.events().size(), now + 1);
}

// The caller is left out of its own list, so `main` alone gets an empty array. Seen from
// `editor-b`, `main` is listed and `settings` is not. A window whose position cannot be read is
// dropped from the list without failing the call.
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

// At scale 2.0 the ghost measures 360 x 64 physical pixels. It sits with its left edge at the
// pointer and is raised by half its height, so a pointer at (500, 400) puts it at (500, 368).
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
  EXPECT_FALSE(ghost->visible()) << "hidden until its page has drawn the tab";
  EXPECT_EQ(ghost->spec().share_process_with, "main") << "in the page process of the window the drag runs in";
  EXPECT_FALSE(ghost->has_menu());
  EXPECT_EQ(*ghost->inner_size(), (fw::PhysicalSize{360, 64}));
  EXPECT_EQ(*ghost->outer_position(), (fw::PhysicalPosition{500, 368}));

  // A second open moves the ghost that is there and leaves the waiting content alone, so the page
  // still receives `a.md`. The content can be taken once, after which the answer is null.
  EXPECT_TRUE(call("open_drag_ghost", R"({"title":"b.md","isDirty":false,"x":600,"y":400})").ok);
  EXPECT_EQ(*ghost->outer_position(), (fw::PhysicalPosition{600, 368}));
  EXPECT_EQ(call("take_pending_ghost_content", "{}").value, Json::parse(R"({"title":"a.md","isDirty":true})"));
  EXPECT_EQ(call("take_pending_ghost_content", "{}").value, nullptr);

  // Negative positions are cut toward zero as well, so -3.7 becomes -3 and not -4.
  EXPECT_EQ(call("move_drag_ghost", R"({"x":-3.7,"y":400})").value, nullptr);
  EXPECT_EQ(*ghost->outer_position(), (fw::PhysicalPosition{-3, 368}));
  EXPECT_EQ(call("close_drag_ghost", "{}").value, nullptr);
  EXPECT_FALSE(app.window("drag-ghost"));
  EXPECT_EQ(ghost->close_requests(), 0) << "destroyed without asking its page";
}

TEST_F(WindowCommandsTest, ACloseWinsOverAnOpenSentBeforeItWhateverTheThreadsDo) {
  // The page sends the open and, when the drag ends at once, the close right
  // behind it. The open runs on a worker that may start only after the close
  // has run (every worker busy), or build while the close runs.
  const size_t workers = std::max(4u, std::thread::hardware_concurrency());
  for (int round = 0; round < 20; ++round) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Even rounds block the workers so that the open can run only after the close; odd rounds
    // leave the two to race.
    const bool hold_workers = round % 2 == 0;
    if (hold_workers)
      for (size_t i = 0; i < workers; ++i) task_pool().submit([released] { released.wait(); });
    auto opened = start("open_drag_ghost", R"({"title":"a.md","isDirty":false,"x":10,"y":10})");
    // This waits for its answer while the workers are still blocked, so the close must not depend
    // on the pool. Releasing them earlier would lose the order that even rounds are there to
    // force.
    EXPECT_EQ(call("close_drag_ghost", "{}").value, nullptr);
    release.set_value();
    auto answer = opened->wait();
    ASSERT_TRUE(answer) << "round " << round;
    // An open overtaken by its close still answers null, as a success does; it just leaves no
    // ghost behind.
    EXPECT_EQ(answer->value, nullptr) << "round " << round;
    EXPECT_FALSE(app.window("drag-ghost")) << "round " << round;
  }
  // An open sent after the close shows the ghost.
  EXPECT_EQ(call("open_drag_ghost", R"({"title":"b.md","isDirty":false,"x":10,"y":10})").value, nullptr);
  EXPECT_TRUE(app.window("drag-ghost"));
}

TEST_F(WindowCommandsTest, GhostThatCannotBeBuiltAnswersUnknown) {
  app.set_build_failure("no display");
  EXPECT_EQ(call("open_drag_ghost", R"({"title":"a","isDirty":false,"x":0,"y":0})").value,
            app_error_json(AppError::Unknown));
}

}  // namespace
}  // namespace lq::shell
