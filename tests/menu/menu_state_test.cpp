/*
 * Tests the menu state that outlives a single menu bar: the installed items, the full-screen flag
 * and the Open Recent list. install_menu fills the state, and the later calls change the marks or
 * the recent entries of that installed bar through it. The tests read results back from the fake
 * menu, partly as compact strings, and inject failures to see what stays in place.
 */
#include "menu/menu_state.h"

#include <gtest/gtest.h>

#include "framework/fake/fake_app.h"
#include "menu/menu_bar.h"
#include "menu/menu_test_support.h"

using lq::menu::MenuState;

namespace {

struct MenuStateTest : ::testing::Test {
  lq::fw::fake::FakeApp app;
  MenuState state;
  lq::fw::fake::FakeMenu& menu = app.fake_menu();

  // Needs an installed menu, since app_menu() is null before the first install; recent() and
  // checks() share this precondition.
  bool checked(std::string_view id) { return menu.app_menu()->is_checked(std::string(id)).value(); }
  std::vector<std::string> recent() {
    return lq::test::describe(menu.app_menu()->find(std::string(lq::menu::kOpenRecentSubmenu))->children);
  }
  // Gives one digit per item in the order listed, so 0001110000 means the system theme with
  // sidebar and status bar on and the rest off.
  std::string checks() {
    std::string out;
    for (auto id : {lq::menu::kThemeLight, lq::menu::kThemeDark, lq::menu::kThemeMidnight, lq::menu::kThemeSystem,
                    lq::menu::kToggleSidebar, lq::menu::kToggleStatusBar, lq::menu::kFocusMode,
                    lq::menu::kTypewriterMode, lq::menu::kFullScreen, lq::menu::kSourceMode})
      out += checked(id) ? '1' : '0';
    return out;
  }
};

}  // namespace

TEST_F(MenuStateTest, NothingHappensWithoutAMenu) {
  lq::stores::Preferences prefs;
  lq::menu::sync_check_items(state, prefs);
  lq::menu::set_full_screen_checked(state, true);
  // With no menu there is nothing to rebuild, and that counts as success: nullopt means no error.
  EXPECT_EQ(lq::menu::rebuild_recent_submenu(state, "en", {"/a.md"}), std::nullopt);
  EXPECT_FALSE(state.items);
  // The flag is stored even without a menu, so a later install can show it.
  EXPECT_TRUE(state.full_screen);
  EXPECT_EQ(menu.app_menu(), nullptr);
}

TEST_F(MenuStateTest, InstallShowsTheStoredFullScreenFlag) {
  ASSERT_EQ(lq::menu::install_menu(app, state, "en"), std::nullopt);
  EXPECT_EQ(checks(), "0001110000");  // a fresh bar
  lq::menu::set_full_screen_checked(state, true);
  EXPECT_TRUE(checked(lq::menu::kFullScreen));
  // A fresh bar starts with full screen unchecked, so the mark seen after this second install can
  // only come from the stored flag.
  ASSERT_EQ(lq::menu::install_menu(app, state, "de"), std::nullopt);
  EXPECT_EQ(menu.app_menu()->spec().menus[0].label, "Datei");
  EXPECT_TRUE(checked(lq::menu::kFullScreen));
  // The last report wins, whichever window sent it.
  lq::menu::set_full_screen_checked(state, false);
  EXPECT_FALSE(checked(lq::menu::kFullScreen));
}

TEST_F(MenuStateTest, CheckItemsFollowThePreferences) {
  ASSERT_EQ(lq::menu::install_menu(app, state, "en"), std::nullopt);
  lq::menu::set_full_screen_checked(state, true);
  lq::stores::Preferences prefs;
  prefs.theme = lq::stores::ThemeMode::Midnight;
  prefs.sidebarVisible = false;
  prefs.focusMode = true;
  lq::menu::sync_check_items(state, prefs);
  // Reads as midnight, status bar, focus mode and full screen. The last is no preference, and
  // syncing must leave its mark alone.
  EXPECT_EQ(checks(), "0010011010");
  prefs = {};
  prefs.theme = lq::stores::ThemeMode::Light;
  prefs.statusBarVisible = false;
  prefs.typewriterMode = prefs.sourceMode = true;
  lq::menu::sync_check_items(state, prefs);
  EXPECT_EQ(checks(), "1000100111");
}

TEST_F(MenuStateTest, FailuresLeaveTheOldMenu) {
  ASSERT_EQ(lq::menu::install_menu(app, state, "en"), std::nullopt);
  auto installed = menu.app_menu();
  menu.failures().build = true;
  EXPECT_EQ(lq::menu::install_menu(app, state, "fr"), "failed to create menu item");
  menu.failures().build = false;
  menu.failures().set_app_menu = true;
  EXPECT_EQ(lq::menu::install_menu(app, state, "fr"), "failed to set the application menu");
  EXPECT_EQ(menu.app_menu(), installed);
  // The state must keep pointing at the bar still shown, or later check marks would go to one that
  // was never installed.
  EXPECT_EQ(state.items->menu, installed);
  menu.failures().set_app_menu = false;

  // A check mark that cannot be set is skipped; the others still are.
  menu.failures().set_checked = true;
  lq::stores::Preferences prefs;
  prefs.theme = lq::stores::ThemeMode::Dark;
  lq::menu::sync_check_items(state, prefs);
  // Dark was asked for, but with set_checked failing the marks stay those of a fresh bar.
  EXPECT_EQ(checks(), "0001110000");
  menu.failures().set_checked = false;

  menu.failures().set_submenu_entries = true;
  EXPECT_TRUE(lq::menu::rebuild_recent_submenu(state, "en", {"/a.md"}).has_value());
}

TEST_F(MenuStateTest, OpenRecentFollowsTheGivenList) {
  ASSERT_EQ(lq::menu::install_menu(app, state, "en"), std::nullopt);
  EXPECT_EQ(recent(), (std::vector<std::string>{"|No Recent Documents||disabled"}));
  ASSERT_EQ(lq::menu::rebuild_recent_submenu(state, "en", {"/n/my_notes.md", "/gone.md"}), std::nullopt);
  // The id carries the full path while the label shows only the file name; the order is that of
  // the given list.
  EXPECT_EQ(recent(), (std::vector<std::string>{"file.open-recent::/n/my_notes.md|my_notes.md|",
                                                "file.open-recent::/gone.md|gone.md|", "-",
                                                "file.clear-recent|Clear Recent|"}));
  // An empty list brings back the disabled placeholder in the language passed here, without the
  // separator and the clear entry.
  ASSERT_EQ(lq::menu::rebuild_recent_submenu(state, "it", {}), std::nullopt);
  EXPECT_EQ(recent(), (std::vector<std::string>{"|Nessun documento recente||disabled"}));
}

TEST_F(MenuStateTest, SettingACheckMarkReportsNoClick) {
  int clicks = 0;
  menu.on_click([&](const std::string&) { ++clicks; });
  ASSERT_EQ(lq::menu::install_menu(app, state, "en"), std::nullopt);
  lq::menu::set_full_screen_checked(state, true);
  lq::menu::sync_check_items(state, lq::stores::Preferences{});
  EXPECT_EQ(clicks, 0);
  // A user's click flips the mark and is reported once.
  EXPECT_TRUE(menu.click(std::string(lq::menu::kFocusMode)));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(checked(lq::menu::kFocusMode));
  // The placeholder is disabled and reports nothing.
  EXPECT_FALSE(menu.click(""));
  EXPECT_EQ(clicks, 1);
}
