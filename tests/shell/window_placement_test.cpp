/*
 * Checks where windows are put on screen and what happens to the other windows when the last
 * editor window goes. A fake app supplies monitors and windows, and a failure flag set on a fake
 * window makes one of its calls fail. Placement tests set the monitors, give a window a geometry,
 * run the code under test and read the outer position back. The last-editor tests register
 * watchers first and then destroy windows, because the destroy event is what sets off the
 * clean-up. The label, scale and page-coordinate rules are checked by direct calls.
 */
#include "shell/window_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/fake/fake_app.h"

namespace lq::shell {
namespace {

using fw::Monitor;
using fw::PhysicalPosition;
using fw::PhysicalSize;

fw::WindowSpec spec(const std::string& label) {
  fw::WindowSpec s;
  s.label = label;
  return s;
}

// Position and size describe the full monitor, and the second pair describes its work area, which
// is 40 px shorter at the bottom. The height must be at least 40, since the subtraction is
// unsigned and would wrap round to a huge value.
Monitor monitor(int32_t x, int32_t y, uint32_t w, uint32_t h, double scale = 1.0) {
  return Monitor{"m", {x, y}, {w, h}, {x, y}, {w, h - 40}, scale};
}

TEST(EditorWindowLabel, MainAndEditorPrefixOnly) {
  // The bare prefix "editor-" counts as an editor label even with nothing after it, while "editor"
  // without the dash does not. The match is case-sensitive, and "main" must match in full, so
  // "main2" is refused.
  for (auto l : {"main", "editor-", "editor-0b7e7c1e-2f7a-4c55-9a64-5d0f0f0f0f0f"}) EXPECT_TRUE(is_editor_window_label(l)) << l;
  for (auto l : {"settings", "drag-ghost", "edit", "editor", "Main", "main2", "Editor-x", ""})
    EXPECT_FALSE(is_editor_window_label(l)) << l;
}

class PlacementTest : public ::testing::Test {
 protected:
  // Builds the window through the app and then fetches the fake behind the same label, because the
  // tests need its setters for geometry and failures.
  std::shared_ptr<fw::fake::FakeWindow> window_at(PhysicalPosition pos, PhysicalSize size) {
    auto w = app.build_window(spec("main"));
    auto fw = app.fake_window("main");
    fw->set_geometry(pos, size);
    return fw;
  }
  fw::fake::FakeApp app;
};

// A window stays when a single monitor shows at least half of it. At x 1520 a 1000 px wide window
// has 400 px on the first monitor and 600 on the second, so it stays; at x 1420 each holds 500,
// which is still enough. At y 1050 just 30 of 700 rows show, so it moves. At y 730 exactly 350
// rows lie above 1080, which passes only because the full monitor counts and not the work area
// ending at 1040.
TEST_F(PlacementTest, KeepsWindowsThatOneMonitorHoldsByHalf) {
  struct Case {
    const char* what;
    PhysicalPosition pos;
    PhysicalSize size;
    bool stays;
  };
  app.set_monitors(std::vector<Monitor>{monitor(0, 0, 1920, 1080), monitor(1920, 0, 1920, 1080)});
  // The last two rows guard the arithmetic: 2147483000 + 1000 does not fit in 32 signed bits, and
  // neither does a width of 4000000000. Edges computed in 32 bits would wrap and could seem to lie
  // on a monitor.
  for (const Case& c : std::vector<Case>{
           {"inside the first monitor", {100, 100}, {1000, 700}, true},
           {"60 percent of its width on one monitor", {1520, 100}, {1000, 700}, true},
           {"exactly half on each", {1420, 100}, {1000, 700}, true},
           {"only the title bar visible", {100, 1050}, {1000, 700}, false},
           {"exactly half its height visible", {100, 730}, {1000, 700}, true},
           {"on a monitor no longer attached", {5000, 100}, {1000, 700}, false},
           {"far away near the 32-bit limit", {2147483000, 2147483000}, {1000, 700}, false},
           {"far away at the negative limit", {std::numeric_limits<int32_t>::min(), 0}, {4000000000u, 700}, false},
       }) {
    auto w = window_at(c.pos, c.size);
    keep_window_on_screen(app, *w);
    if (c.stays)
      EXPECT_EQ(*w->outer_position(), c.pos) << c.what;
    else
      EXPECT_NE(*w->outer_position(), c.pos) << c.what;
    // Each row builds a window labelled "main" again, so this one has to go first.
    w->destroy();
  }
}

TEST_F(PlacementTest, CentresOnTheNearestMonitorsWorkArea) {
  app.set_monitors(std::vector<Monitor>{monitor(0, 0, 1920, 1080)});
  auto w = window_at({5000, 100}, {1000, 700});
  keep_window_on_screen(app, *w);
  // The centre is taken in the work area: (1920 - 1000) / 2 = 460 and (1040 - 700) / 2 = 170.
  // Using the full height of 1080 would give 190.
  EXPECT_EQ(*w->outer_position(), (PhysicalPosition{460, 170}));
}

TEST(WithinMonitor, AWindowDroppedNearAnEdgeLiesWhollyOnTheMonitorOfTheDrop) {
  // Two monitors side by side; work areas leave out 40 px at the bottom.
  const std::vector<Monitor> monitors{monitor(0, 0, 1920, 1080), monitor(1920, 0, 1280, 1024)};
  struct Case {
    const char* what;
    PhysicalPosition point;
    PhysicalSize outer;
    PhysicalPosition expected;
  };
  // The position is clamped to the work area. On the first monitor the largest x is 1920 - 1100 =
  // 820 and the largest y is 1040 - 760 = 280. On the second they are 1920 + 1280 - 1100 = 2100
  // and 984 - 760 = 224. A window too large to fit gets the work area's top-left corner, so its
  // title bar stays reachable.
  for (const Case& c : std::vector<Case>{
           {"wholly inside stays", {100, 100}, {1100, 760}, {100, 100}},
           {"at the right edge moves left", {1850, 100}, {1100, 760}, {820, 100}},
           {"near the bottom moves up to the work area", {300, 1000}, {1100, 760}, {300, 280}},
           {"at the corner of the second monitor", {3150, 1000}, {1100, 760}, {2100, 224}},
           {"larger than the monitor: its top-left corner", {2000, 10}, {1400, 1200}, {1920, 0}},
           {"off every monitor: the nearest one", {5000, -300}, {1100, 760}, {2100, 0}},
       }) {
    // Both position arguments get the same point, so these rows cover the case where the two
    // coincide.
    EXPECT_EQ(position_within_monitor(monitors, c.point, c.point, c.outer), c.expected) << c.what;
  }
  // Without monitors there is nothing to clamp to, so the result is empty rather than the point
  // passed in.
  EXPECT_EQ(position_within_monitor({}, {10, 10}, {10, 10}, {100, 100}), std::nullopt);
}

TEST_F(PlacementTest, FailedQueriesLeaveTheWindowAlone) {
  auto w = window_at({5000, 5000}, {1000, 700});
  // A null list stands for a failed query, unlike the empty list in the next test, which means
  // that no monitor exists.
  app.set_monitors(std::nullopt);
  keep_window_on_screen(app, *w);
  EXPECT_EQ(*w->outer_position(), (PhysicalPosition{5000, 5000}));
  app.set_monitors(std::vector<Monitor>{monitor(0, 0, 1920, 1080)});
  w->failures().size = true;
  keep_window_on_screen(app, *w);
  EXPECT_EQ(*w->outer_position(), (PhysicalPosition{5000, 5000}));
  // Clearing the size failure leaves centring as the one step that fails. The window lies off the
  // monitor throughout, so it would move if every call worked.
  w->failures().size = false;
  w->failures().center = true;
  keep_window_on_screen(app, *w);
  EXPECT_EQ(*w->outer_position(), (PhysicalPosition{5000, 5000}));
}

TEST_F(PlacementTest, NoMonitorAtAllMeansCentre) {
  app.set_monitors(std::vector<Monitor>{});
  auto w = window_at({0, 0}, {100, 100});
  w->failures().center = true;  // the fake cannot centre without a monitor either
  keep_window_on_screen(app, *w);  // must not crash
  EXPECT_EQ(*w->outer_position(), (PhysicalPosition{0, 0}));
}

TEST_F(PlacementTest, ScaleFactorFallsBackToOne) {
  app.set_monitors(std::vector<Monitor>{monitor(0, 0, 1920, 1080, 1.5)});
  auto w = window_at({10, 10}, {100, 100});
  w->set_own_scale(2.0);
  // The monitor's scale wins over the window's own, which is used once the monitor query fails.
  // Zero, negative, NaN and infinite values count as unusable and give 1.0.
  EXPECT_EQ(window_scale_factor(*w), 1.5);
  w->failures().monitor = true;
  EXPECT_EQ(window_scale_factor(*w), 2.0);
  for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    w->set_own_scale(bad);
    EXPECT_EQ(window_scale_factor(*w), 1.0) << bad;
  }
  w->failures().scale = true;
  EXPECT_EQ(window_scale_factor(*w), 1.0);
}

TEST(PageCoordinates, TruncateAndClamp) {
  // Fractions are cut towards zero, so -12.9 gives -12 and not -13. Casting a double that is NaN
  // or out of range to an integer is undefined in C++, so those inputs need handling before the
  // cast: NaN becomes 0 and the rest stop at the limits of the type.
  EXPECT_EQ(to_position(12.9), 12);
  EXPECT_EQ(to_position(-12.9), -12);
  EXPECT_EQ(to_position(std::nan("")), 0);
  EXPECT_EQ(to_position(1e12), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(to_position(-1e12), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(to_size(1650.0), 1650u);
  EXPECT_EQ(to_size(-3), 0u);
  EXPECT_EQ(to_size(1e12), std::numeric_limits<uint32_t>::max());
  EXPECT_EQ(to_size(std::nan("")), 0u);
}

TEST(LastEditor, ClosingTheLastEditorWindowClosesSettingsThroughItsPageAndDestroysTheGhost) {
  fw::fake::FakeApp app;
  for (auto label : {"main", "editor-1", "settings", "drag-ghost"}) app.build_window(spec(label));
  watch_last_editor(app, *app.window("main"));
  watch_last_editor(app, *app.window("editor-1"));
  app.window("main")->destroy();
  EXPECT_TRUE(app.window("settings")) << "another editor window is left";
  EXPECT_EQ(app.fake_window("settings")->close_requests(), 0);
  // The handle is taken while the window is listed, so that its close requests can be counted
  // after the last editor has gone. The fake only records a request, and the window stays until
  // something destroys it.
  auto settings = app.fake_window("settings");
  app.window("editor-1")->destroy();
  EXPECT_EQ(settings->close_requests(), 1) << "its page saves a change still waiting, then closes";
  EXPECT_FALSE(app.window("drag-ghost"));
  settings->destroy();  // as its page does
  EXPECT_EQ(app.windows().size(), 0u);
}

TEST(LastEditor, ASettingsWindowThatCannotBeAskedIsDestroyed) {
  fw::fake::FakeApp app;
  for (auto label : {"main", "settings"}) app.build_window(spec(label));
  watch_last_editor(app, *app.window("main"));
  auto settings = app.fake_window("settings");
  // When the close request itself fails, the page cannot finish the job, so the window is
  // destroyed directly.
  settings->failures().close = true;
  app.window("main")->destroy();
  EXPECT_FALSE(app.window("settings"));
}

TEST(LastEditor, OtherEventsAndOtherWindowsDoNothing) {
  fw::fake::FakeApp app;
  for (auto label : {"main", "settings"}) app.build_window(spec(label));
  watch_last_editor(app, *app.window("main"));
  app.fake_window("main")->fire(fw::WindowEvent(fw::WindowEventKind::CloseRequested));
  EXPECT_TRUE(app.window("settings"));
  // Even a real Destroyed event closes nothing here, because the decision depends on which editor
  // windows the app still lists.
  close_settings_with_last_editor(app, fw::WindowEvent(fw::WindowEventKind::Destroyed));
  EXPECT_TRUE(app.window("settings")) << "main is still open";
  app.fake_window("settings")->failures().destroy = true;
  app.window("main")->destroy();  // a failed destroy is ignored
  EXPECT_TRUE(app.window("settings"));
}

}  // namespace
}  // namespace lq::shell
