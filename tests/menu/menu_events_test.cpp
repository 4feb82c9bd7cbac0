/*
 * Checks which windows hear a menu click: first the pure choice of targets from an id, a focused
 * label and a list of labels, then the sending itself through a fake app. The fixture starts with
 * three unfocused windows, so a test sets only the focus it needs. sent() flattens the recorded
 * events to text, which lets one comparison cover recipients, payloads and order.
 */
#include "menu/menu_events.h"

#include <gtest/gtest.h>

#include "framework/fake/fake_app.h"

using lq::menu::emit_menu_event;
using lq::menu::menu_event_targets;

TEST(MenuEventTargets, FocusedWindowOrEveryWindowForQuit) {
  using V = std::vector<std::string>;
  const V all = {"main", "editor-1", "settings"};
  EXPECT_EQ(menu_event_targets("file.save", "main", all), V{"main"});
  EXPECT_EQ(menu_event_targets("file.save", std::nullopt, all), V{});
  EXPECT_EQ(menu_event_targets("file.exit", std::nullopt, all), all);
  // Quit ignores the focus: editor-1 has it, yet the three labels come back in their given order.
  EXPECT_EQ(menu_event_targets("file.exit", "editor-1", all), all);
  // The quit id must match as a whole; with a trailing dot it is an ordinary click for the focused
  // window.
  EXPECT_EQ(menu_event_targets("file.exit.", "main", all), V{"main"});
  EXPECT_EQ(menu_event_targets("file.open-recent::/a b.md", "settings", all), V{"settings"});
}

namespace {

struct MenuEventsTest : ::testing::Test {
  lq::fw::fake::FakeApp app;
  MenuEventsTest() {
    for (const char* label : {"main", "editor-2", "settings"}) {
      lq::fw::WindowSpec spec;
      spec.label = label;
      app.build_window(spec);
      // Clearing the focus here gives a known start, whatever state build_window leaves.
      app.fake_window(label)->set_focused(false);
    }
  }
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    for (const auto& e : app.events()) out.push_back(e.event + ">" + e.to + ":" + e.payload.get<std::string>());
    return out;
  }
};

}  // namespace

TEST_F(MenuEventsTest, OnlyTheFocusedWindowHearsAClick) {
  app.fake_window("main")->set_focused(true);
  emit_menu_event(app, "file.save");
  EXPECT_EQ(sent(), (std::vector<std::string>{"menu>main:file.save"}));
}

TEST_F(MenuEventsTest, QuitReachesEveryWindowEvenWithoutFocus) {
  emit_menu_event(app, "file.exit");
  EXPECT_EQ(sent(), (std::vector<std::string>{"menu>main:file.exit", "menu>editor-2:file.exit",
                                              "menu>settings:file.exit"}));
}

TEST_F(MenuEventsTest, NoFocusDropsTheClick) {
  emit_menu_event(app, "format.bold");
  EXPECT_TRUE(sent().empty());
}

TEST_F(MenuEventsTest, AFailedFocusQueryCountsAsNo) {
  app.fake_window("main")->set_focused(true);
  // main has the focus but cannot report it, so the search moves on to settings instead of
  // failing.
  app.fake_window("main")->failures().is_focused = true;
  app.fake_window("settings")->set_focused(true);
  emit_menu_event(app, "file.open-recent::/tmp/my_notes.md");
  EXPECT_EQ(sent(), (std::vector<std::string>{"menu>settings:file.open-recent::/tmp/my_notes.md"}));
}

TEST_F(MenuEventsTest, ClicksOnTheInstalledMenuReachThePages) {
  auto& menu = app.fake_menu();
  menu.on_click([this](const std::string& id) { emit_menu_event(app, id); });
  auto built = menu.build({{lq::fw::MenuEntry::submenu("", "File", {lq::fw::MenuEntry::item("file.new", "New")})}});
  ASSERT_EQ(menu.set_app_menu(built.menu), std::nullopt);
  app.fake_window("editor-2")->set_focused(true);
  EXPECT_TRUE(menu.click("file.new"));
  EXPECT_EQ(sent(), (std::vector<std::string>{"menu>editor-2:file.new"}));
}
