/*
 * Runs the start-up step against a fake app and checks what it leaves behind: the menu bar, the
 * window theme, the recent files and the paths held for opening. `setup_app` reads the stored
 * preferences and recent files, so a test writes these with `put` before calling it. An empty
 * string means success, and any other result is the text of the failure. Menu clicks are tested
 * after a successful start, since the handlers are in place only then.
 */
#include "shell/setup_app.h"

#include <gtest/gtest.h>

#include <fstream>

#include "framework/fake/fake_app.h"
#include "menu/menu_bar.h"
#include "menu/menu_state.h"
#include "menu/menu_test_support.h"
#include "shell/managed_states.h"
#include "shell/open_request.h"
#include "stores/store_test_app.h"

namespace {

// The order of the members matters: `menu` is bound to a part of `app`, so `app` must be declared
// before it. `dir` comes first so that the directory outlives the app that uses it.
struct SetupAppTest : ::testing::Test {
  lq::test::TempDir dir;
  lq::fw::fake::FakeApp app;
  lq::fw::fake::FakeMenu& menu = app.fake_menu();

  SetupAppTest() {
    // The environment belongs to the whole process, so the language is fixed for each test here
    // and removed again in the destructor.
    setenv("LANGUAGE", "en_GB", 1);
    app.set_app_data_dir(std::filesystem::path(dir.path()) / "app");
    app.set_monitors(std::vector<lq::fw::Monitor>{{"screen", {0, 0}, {1920, 1080}, {0, 0}, {1920, 1040}, 1.0}});
    lq::shell::manage_states(app);
    lq::fw::WindowSpec spec;
    spec.label = "main";
    app.build_window(spec);
  }
  ~SetupAppTest() override { unsetenv("LANGUAGE"); }

  // The `app/` prefix matches the data directory set in the constructor; a file put elsewhere
  // would not be found as a store.
  void put(const std::string& name, const std::string& text) { dir.put("app/" + name, text); }
  bool checked(std::string_view id) { return menu.app_menu()->is_checked(std::string(id)).value(); }
  std::vector<std::string> recent() {
    return lq::test::describe(menu.app_menu()->find(std::string(lq::menu::kOpenRecentSubmenu))->children);
  }
};

}  // namespace

TEST_F(SetupAppTest, FirstRun) {
  EXPECT_EQ(lq::shell::setup_app(app), "");
  auto bar = menu.app_menu()->spec();
  EXPECT_EQ(bar.menus[0].label, "File");
  // With nothing stored the theme is Midnight, not the system's, and so the native window is made
  // dark.
  EXPECT_TRUE(checked(lq::menu::kThemeMidnight));
  EXPECT_FALSE(checked(lq::menu::kThemeSystem));
  EXPECT_EQ(recent(), (std::vector<std::string>{"|No Recent Documents||disabled"}));
  EXPECT_EQ(app.fake_window("main")->theme(), lq::fw::NativeTheme::Dark);
  EXPECT_TRUE(app.state<lq::menu::MenuState>().items.has_value());
  EXPECT_TRUE(lq::shell::take_pending_open_file(app.state<lq::shell::PendingOpenPaths>()).empty());
}

TEST_F(SetupAppTest, StoredLanguageThemeAndRecentFiles) {
  // `zoom` has a text value here, and the other preferences must take effect all the same.
  put("preferences.json", R"({"uiLanguage":"de","theme":"light","focusMode":true,"zoom":"big"})");
  put("recent-files.json",
      R"({"entries":[{"path":"/gone/my_notes.md","lastOpenedMs":5},{"path":"/x/b.md","lastOpenedMs":1}]})");
  EXPECT_EQ(lq::shell::setup_app(app), "");
  EXPECT_EQ(menu.app_menu()->spec().menus[0].label, "Datei");
  EXPECT_TRUE(checked(lq::menu::kThemeLight));
  EXPECT_TRUE(checked(lq::menu::kFocusMode));
  EXPECT_EQ(app.fake_window("main")->theme(), lq::fw::NativeTheme::Light);
  // Each entry shows its id, then its label, which is the file name alone with its underscore
  // kept. The id carries the full path, so two files of the same name stay distinct.
  EXPECT_EQ(recent(), (std::vector<std::string>{"file.open-recent::/gone/my_notes.md|my_notes.md|",
                                                "file.open-recent::/x/b.md|b.md|", "-",
                                                "file.clear-recent|Zuletzt geöffnete löschen|"}));
}

TEST_F(SetupAppTest, SystemLanguageFollowsTheLocaleAndDamagedStoresGiveDefaults) {
  setenv("LANGUAGE", "pt_BR", 1);
  put("preferences.json", "{not json");
  put("recent-files.json", "[1,2");
  std::string result;
  // Captured to keep whatever is written about the damaged files out of the test output; the start
  // itself must still succeed with default preferences.
  lq::test::capture_stderr([&] { result = lq::shell::setup_app(app); });
  EXPECT_EQ(result, "");
  EXPECT_EQ(menu.app_menu()->spec().menus[0].label, "Arquivo");
  EXPECT_TRUE(checked(lq::menu::kThemeMidnight));
}

TEST_F(SetupAppTest, MenuClicksReachTheFocusedPage) {
  ASSERT_EQ(lq::shell::setup_app(app), "");
  lq::fw::WindowSpec spec;
  spec.label = "editor-2";
  app.build_window(spec);
  // Takes the focus off `main`, so that a command meant for the focused page has `editor-2` as its
  // target.
  app.fake_window("main")->set_focused(false);
  EXPECT_TRUE(menu.click("file.save"));
  EXPECT_TRUE(menu.click("file.exit"));
  std::vector<std::string> sent;
  for (const auto& e : app.events()) sent.push_back(e.event + ">" + e.to + ":" + e.payload.get<std::string>());
  // `file.save` goes to the focused window alone, while `file.exit` goes to both editor windows.
  EXPECT_EQ(sent, (std::vector<std::string>{"menu>editor-2:file.save", "menu>main:file.exit", "menu>editor-2:file.exit"}));
}

TEST_F(SetupAppTest, AClickedCheckItemShowsTheHeldStateUntilThePagesChangeIt) {
  ASSERT_EQ(lq::shell::setup_app(app), "");
  auto& state = app.state<lq::menu::MenuState>();
  // Puts a mark on before the loop, so that it covers checked items as well as unchecked ones.
  lq::menu::set_full_screen_checked(state, true);
  // No page answers (the settings window has the focus, say): every mark stays as held.
  for (auto id : {lq::menu::kFocusMode, lq::menu::kThemeLight, lq::menu::kThemeMidnight, lq::menu::kFullScreen,
                  lq::menu::kToggleStatusBar}) {
    const bool before = checked(id);
    EXPECT_TRUE(menu.click(std::string(id)));
    EXPECT_EQ(checked(id), before) << id;
  }
  EXPECT_EQ(app.events().size(), 5u);
  // The page's answer moves the marks.
  lq::stores::Preferences prefs;
  prefs.focusMode = true;
  lq::menu::sync_check_items(state, prefs);
  EXPECT_TRUE(checked(lq::menu::kFocusMode));
  // A click on an item that is already checked must not turn it off either; only a sync with new
  // preferences moves the mark.
  EXPECT_TRUE(menu.click(std::string(lq::menu::kFocusMode)));
  EXPECT_TRUE(checked(lq::menu::kFocusMode));
}

TEST_F(SetupAppTest, CommandLineFilesAreHeld) {
  const std::string file = dir.put("doc.md", "# hi");
  // The directory, the missing file and the flag are dropped, and the file named twice is held
  // twice.
  app.set_args({file, dir.path(), dir / "missing.md", "--flag", file});
  ASSERT_EQ(lq::shell::setup_app(app), "");
  EXPECT_EQ(lq::shell::take_pending_open_file(app.state<lq::shell::PendingOpenPaths>()),
            (std::vector<std::string>{file, file}));
}

TEST_F(SetupAppTest, RelativeCommandLineFilesAreHeldAsAbsolutePathsWithLinksKept) {
  const std::string file = dir.put("notes/doc.md", "# hi");
  std::filesystem::create_directory_symlink(dir / "notes", dir / "linked");
  const std::string before = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path());
  app.set_args({"lumenquill", "notes/doc.md", "./notes//doc.md", "linked/doc.md", "linked/../notes/doc.md", file});
  const std::string result = lq::shell::setup_app(app);
  // The working directory is shared by the whole process, so it is put back before the assertion,
  // which could otherwise leave the test early with it changed.
  std::filesystem::current_path(before);
  ASSERT_EQ(result, "");
  EXPECT_EQ(lq::shell::take_pending_open_file(app.state<lq::shell::PendingOpenPaths>()),
            (std::vector<std::string>{file, file, dir / "linked/doc.md", dir / "linked/../notes/doc.md", file}));
}

TEST(AbsolutePathText, JoinsRelativePathsOnly) {
  using lq::shell::absolute_path_text;
  EXPECT_EQ(absolute_path_text("/home/u", "a.md"), "/home/u/a.md");
  EXPECT_EQ(absolute_path_text("/home/u", "./x/./a.md"), "/home/u/x/a.md");
  EXPECT_EQ(absolute_path_text("/home/u", "../a.md"), "/home/u/../a.md");
  EXPECT_EQ(absolute_path_text("/", "a.md"), "/a.md");
  // A path that is already absolute comes back untouched, even with its doubled slash.
  EXPECT_EQ(absolute_path_text("/home/u", "/etc//a.md"), "/etc//a.md");
}

TEST_F(SetupAppTest, FailuresStopTheStart) {
  {
    lq::fw::fake::FakeApp bare;
    bare.set_app_data_dir(std::nullopt);
    lq::shell::manage_states(bare);
    EXPECT_EQ(lq::shell::setup_app(bare), "Something went wrong.");
  }
  menu.failures().build = true;
  EXPECT_EQ(lq::shell::setup_app(app), "failed to create menu item");
  // Each failure is cleared before the next is set, because an earlier step that still failed
  // would end the start before the later one was reached.
  menu.failures().build = false;
  menu.failures().set_app_menu = true;
  EXPECT_EQ(lq::shell::setup_app(app), "failed to set the application menu");
  // The menu items must not be stored when the menu was never installed.
  EXPECT_FALSE(app.state<lq::menu::MenuState>().items.has_value());
  menu.failures().set_app_menu = false;
  menu.failures().set_submenu_entries = true;
  EXPECT_EQ(lq::shell::setup_app(app), "failed to append menu item");
}
