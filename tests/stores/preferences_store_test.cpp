/*
 * Drives loading and merging of preferences through a fake app and checks the file text, the
 * events for the pages and the calls to the menu. Loading is lenient: a value that does not fit
 * leaves its key at the default, and only text that cannot be parsed sets the file aside. Merging
 * is strict: one bad value in a patch rejects it whole. The save comes first, so a failed one
 * causes neither menu calls nor events.
 */
#include "stores/preferences_store.h"

#include <gtest/gtest.h>

#include "stores/json_store.h"
#include "stores/preferences_menu_sync.h"
#include "stores/recent_files.h"
#include "stores/store_test_app.h"

using lq::Json;
using lq::stores::Preferences;
using lq::stores::ThemeMode;
using lq::stores::UiLanguage;
using lq::fw::NativeTheme;
using lq::test::capture_stderr;

namespace {

lq::fw::WindowSpec spec(const std::string& label) {
  lq::fw::WindowSpec s;
  s.label = label;
  return s;
}

// Records what merging asks of the menu.
struct RecordingMenu : lq::stores::PreferencesMenuSync {
  // Each call adds one line, so a test can compare the whole sequence and its order at once.
  std::vector<std::string> calls;
  std::optional<std::string> rebuild_error;
  // The made-up prefix shows in the recorded calls that the menu's own code was passed on and not
  // the name of the setting.
  std::string menu_language(lq::fw::App&, UiLanguage l) override { return "code-" + std::string(lq::stores::ui_language_name(l)); }
  // This reports a failure on each call, so a merge that succeeds proves that the result is
  // ignored.
  std::optional<std::string> install_menu(lq::fw::App&, const std::string& code) override {
    calls.push_back("install " + code);
    return "install failures are ignored";
  }
  void sync_check_items(lq::fw::App&, const Preferences& p) override {
    calls.push_back("sync theme=" + std::string(lq::stores::theme_mode_name(p.theme)));
  }
  // The paths are joined in the order received. The result is rebuild_error, which stays unset
  // unless a test wants a failure.
  std::optional<std::string> rebuild_recent_submenu(lq::fw::App&, const std::string& code,
                                                    const std::vector<std::string>& paths) override {
    std::string line = "recent " + code;
    for (auto& p : paths) line += " " + p;
    calls.push_back(line);
    return rebuild_error;
  }
};

struct PreferencesTest : ::testing::Test {
  lq::test::StoreTestApp t;
  std::string path() const { return t.file("preferences.json"); }
  Preferences loaded() { return lq::stores::load_preferences_file(path()); }
  // The expected text comes from the same writer as the file, so a match proves which record was
  // stored; details such as the printed zoom need checks of their own.
  std::string stored_pretty(const Preferences& p) {
    return *lq::write_json_text(lq::stores::preferences_to_json(p), lq::JsonLayout::Pretty);
  }
  std::vector<lq::fw::fake::RecordedEvent> events() { return t.app.events(); }
};

}  // namespace

TEST_F(PreferencesTest, NoFileLoadsTheDefaultsAndCreatesNothing) {
  auto p = lq::stores::load_preferences(t.app);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(*p, Preferences{});
  EXPECT_TRUE(t.names().empty());
}

TEST_F(PreferencesTest, LoadingSkipsStoredValuesThatDoNotFit) {
  struct Case {
    const char* text;
    ThemeMode theme;
    float zoom;
  };
  // Midnight and 1.0 are the defaults. A value of the wrong kind or an unknown name costs only its
  // own key: "Light" with a capital is skipped while zoom 2 is kept. Unlike the other stores
  // tested here, an array is not read by position, so ["light"] changes nothing.
  const Case cases[] = {
      {"{\"theme\":\"light\",\"zoom\":\"big\"}", ThemeMode::Light, 1.0f},
      {"{\"zoom\":2,\"theme\":\"Light\",\"unknown\":[1]}", ThemeMode::Midnight, 2.0f},
      {"{\"theme\":\"dark\",\"theme\":\"light\"}", ThemeMode::Light, 1.0f},  // a repeated key keeps the last
      {"[\"light\"]", ThemeMode::Midnight, 1.0f},
      {"12", ThemeMode::Midnight, 1.0f},
      {"null", ThemeMode::Midnight, 1.0f},
  };
  for (const Case& c : cases) {
    t.put("preferences.json", c.text);
    std::string log = capture_stderr([&] {
      Preferences p = loaded();
      EXPECT_EQ(p.theme, c.theme) << c.text;
      EXPECT_EQ(p.zoom, c.zoom) << c.text;
    });
    EXPECT_EQ(log, "") << c.text;
    EXPECT_EQ(t.text("preferences.json"), c.text);  // never written back
  }
}

TEST_F(PreferencesTest, AHugeStoredSizeDoesNotBlockTheOtherKeysOrLaterMerges) {
  // 1e39 is beyond the largest float, about 3.4e38, so it is read as infinity and not refused.
  t.put("preferences.json", "{\"fontSizePx\":1e39,\"theme\":\"light\",\"zoom\":1.5}");
  Preferences p = loaded();
  EXPECT_TRUE(std::isinf(p.fontSizePx));
  EXPECT_EQ(p.theme, ThemeMode::Light);
  EXPECT_EQ(p.zoom, 1.5f);
  ASSERT_TRUE(lq::stores::merge_preferences(t.app, "main", Json::object({{"focusMode", true}})).ok());
  // JSON has no infinity, so the merge writes null for it. The merge must still succeed, or one
  // odd value would block each later change.
  EXPECT_NE(t.text("preferences.json").find("\"fontSizePx\": null"), std::string::npos);
  // The null that was written is skipped at the next load.
  EXPECT_EQ(loaded().fontSizePx, 16.0f);
  EXPECT_TRUE(loaded().focusMode);
}

TEST_F(PreferencesTest, AnUnparsableFileIsSetAsideAndGivesTheDefaults) {
  t.put("preferences.json", "{\"theme\":\"light\"");
  std::string log = capture_stderr([&] { EXPECT_EQ(loaded(), Preferences{}); });
  EXPECT_NE(log.find("corrupt store at"), std::string::npos);
  EXPECT_FALSE(t.exists("preferences.json"));
  EXPECT_EQ(t.names().size(), 1u);
}

TEST_F(PreferencesTest, FirstMergeWritesTheWholeRecordAndTellsEveryPage) {
  ASSERT_TRUE(t.app.build_window(spec("main")));
  ASSERT_TRUE(t.app.build_window(spec("settings")));
  ASSERT_TRUE(lq::stores::merge_preferences(t.app, "settings", Json::object({{"theme", "dark"}, {"zoom", 1.3}})).ok());
  Preferences expected;
  expected.theme = ThemeMode::Dark;
  expected.zoom = 1.3f;
  const std::string text = t.text("preferences.json");
  EXPECT_EQ(text, stored_pretty(expected));
  // The float nearest to 1.3 is about 1.29999995 when widened to double; the file must show the
  // short form.
  EXPECT_NE(text.find("\"zoom\": 1.3,"), std::string::npos);
  EXPECT_NE(text.find("\"theme\": \"dark\","), std::string::npos);
  EXPECT_EQ(text.back(), '}');

  auto ev = events();
  // Two windows are open, but one event addressed to "*" is expected, not one for each window.
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].event, "preferences-changed");
  EXPECT_EQ(ev[0].to, "*");
  EXPECT_EQ(*lq::write_json_text(ev[0].payload, lq::JsonLayout::Compact),
            *lq::write_json_text(lq::stores::preferences_to_json(expected), lq::JsonLayout::Compact));
  EXPECT_EQ(ev[0].payload.dump(), lq::stores::preferences_to_json(expected).dump());
}

TEST_F(PreferencesTest, APatchThatDoesNotFitChangesNothing) {
  t.put("preferences.json", "{\"theme\":\"light\", \"extra\": 1}");
  const std::string before = t.text("preferences.json");
  // The first patch pairs a valid theme with a negative delay. Nothing may be applied from it, not
  // even the theme.
  for (Json patch : {Json::object({{"theme", "dark"}, {"autoSaveDelayMs", -5}}), Json::object({{"fontFamily", nullptr}}),
                     Json::object({{"theme", "Dark"}})}) {
    EXPECT_EQ(lq::stores::merge_preferences(t.app, "main", patch).error(), lq::AppError::Unknown) << patch;
  }
  // The stored text has an unknown key and an extra blank, so even a rewrite with equal values
  // would show up here.
  EXPECT_EQ(t.text("preferences.json"), before);
  EXPECT_TRUE(events().empty());
}

TEST_F(PreferencesTest, APatchThatIsNotAnObjectSavesTheStoredRecordAgain) {
  t.put("preferences.json", "{\"theme\":\"light\",\"unknown\":true}");
  Preferences light;
  light.theme = ThemeMode::Light;
  // None of these patches holds a known key, yet each one counts as a successful merge: the record
  // is saved again, the unknown stored key disappears and an event goes out, five in all.
  for (Json patch : {Json(nullptr), Json::array({1}), Json("x"), Json(3), Json::object({{"nope", 1}})}) {
    ASSERT_TRUE(lq::stores::merge_preferences(t.app, "main", patch).ok()) << patch;
    EXPECT_EQ(t.text("preferences.json"), stored_pretty(light)) << patch;
  }
  EXPECT_EQ(events().size(), 5u);
}

TEST_F(PreferencesTest, MergeKeepsTheMenuInStep) {
  auto menu = std::make_shared<RecordingMenu>();
  // The menu is registered under its interface type, because that is the type under which it is
  // looked up.
  t.app.states().manage<lq::stores::PreferencesMenuSync>(menu);
  ASSERT_TRUE(lq::stores::merge_preferences(t.app, "main", Json::object({{"theme", "light"}})).ok());
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"sync theme=light"}));

  menu->calls.clear();
  // The entry opened last stands second here. The menu must follow the order in the file, not the
  // times.
  t.put("recent-files.json",
        "{\"entries\":[{\"path\":\"/b.md\",\"lastOpenedMs\":2},{\"path\":\"/a.md\",\"lastOpenedMs\":9}]}");
  ASSERT_TRUE(lq::stores::merge_preferences(t.app, "main", Json::object({{"uiLanguage", "de"}})).ok());
  // A new language installs the menu first and then brings its check marks and recent files up to
  // date. The theme in the sync line is light because the first merge had stored it.
  EXPECT_EQ(menu->calls,
            (std::vector<std::string>{"install code-de", "sync theme=light", "recent code-de /b.md /a.md"}));
  // The count covers both merges so far, one event each.
  EXPECT_EQ(events().size(), 2u);

  menu->calls.clear();
  ASSERT_FALSE(lq::stores::merge_preferences(t.app, "main", Json::object({{"uiLanguage", 5}})).ok());
  EXPECT_TRUE(menu->calls.empty());
}

TEST_F(PreferencesTest, AFailedSaveReturnsTheWritersKindAndSendsNothing) {
  auto menu = std::make_shared<RecordingMenu>();
  t.app.states().manage<lq::stores::PreferencesMenuSync>(menu);
  // A regular file takes the place of the data folder, so the save cannot succeed.
  t.dir.put("app", "a file where the folder should be");
  capture_stderr([&] { EXPECT_FALSE(lq::stores::merge_preferences(t.app, "main", Json::object({{"theme", "light"}})).ok()); });
  EXPECT_TRUE(menu->calls.empty());
  EXPECT_TRUE(events().empty());
}

TEST_F(PreferencesTest, NoAppDataFolderIsUnknown) {
  t.app.set_app_data_dir(std::nullopt);
  EXPECT_EQ(lq::stores::load_preferences(t.app).error(), lq::AppError::Unknown);
  // Even an empty patch needs the folder, since a merge loads and saves the record.
  EXPECT_EQ(lq::stores::merge_preferences(t.app, "main", Json::object()).error(), lq::AppError::Unknown);
  ASSERT_TRUE(t.app.build_window(spec("main")));
  auto w = t.app.fake_window("main");
  (void)w->set_look(lq::stores::stored_first_look(t.app));
  EXPECT_EQ(w->theme(), NativeTheme::Dark);  // the default, midnight
}

TEST_F(PreferencesTest, NativeThemes) {
  ASSERT_TRUE(t.app.build_window(spec("main")));
  ASSERT_TRUE(t.app.build_window(spec("editor-1")));
  struct Case {
    ThemeMode mode;
    std::optional<NativeTheme> native;
  };
  // System maps to no native theme, which leaves the choice to the platform, and midnight counts
  // as dark. Both windows are checked because the call applies to more than the main one.
  for (Case c : {Case{ThemeMode::Light, NativeTheme::Light}, Case{ThemeMode::Dark, NativeTheme::Dark},
                 Case{ThemeMode::Midnight, NativeTheme::Dark}, Case{ThemeMode::System, std::nullopt}}) {
    ASSERT_TRUE(lq::stores::set_native_theme(t.app, c.mode).ok());
    EXPECT_EQ(t.app.fake_window("main")->theme(), c.native);
    EXPECT_EQ(t.app.fake_window("editor-1")->theme(), c.native);
  }
  t.put("preferences.json", "{\"theme\":\"light\"}");
  // The loop ended with System, so Light can only come from the stored file.
  auto w = t.app.fake_window("main");
  (void)w->set_look(lq::stores::stored_first_look(t.app));
  EXPECT_EQ(w->theme(), NativeTheme::Light);
}

TEST_F(PreferencesTest, RefreshRecentMenuShowsExactlyTheGivenPathsInTheStoredLanguage) {
  EXPECT_TRUE(lq::stores::refresh_recent_menu(t.app, {"/x.md"}).ok());  // no menu yet: nothing to do
  auto menu = std::make_shared<RecordingMenu>();
  t.app.states().manage<lq::stores::PreferencesMenuSync>(menu);
  t.put("preferences.json", "{\"uiLanguage\":\"fr\"}");
  // The paths go to the menu as given, without a check that they exist. An empty list still
  // rebuilds the submenu, which clears it.
  ASSERT_TRUE(lq::stores::refresh_recent_menu(t.app, {"/nowhere/b.md", "/a.md"}).ok());
  ASSERT_TRUE(lq::stores::refresh_recent_menu(t.app, {}).ok());
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"recent code-fr /nowhere/b.md /a.md", "recent code-fr"}));
  // Refreshing the menu must not write the recent files store.
  EXPECT_FALSE(t.exists("recent-files.json"));

  // A failed rebuild is both logged and returned as Unknown.
  menu->rebuild_error = "menu item failed";
  std::string log = capture_stderr([&] { EXPECT_EQ(lq::stores::refresh_recent_menu(t.app, {"/a.md"}).error(), lq::AppError::Unknown); });
  EXPECT_EQ(log, "[lumenquill] failed to refresh recent-files menu: menu item failed\n");
  // The language is read from the stored preferences, so a missing data folder fails before the
  // menu is asked.
  t.app.set_app_data_dir(std::nullopt);
  EXPECT_EQ(lq::stores::refresh_recent_menu(t.app, {"/a.md"}).error(), lq::AppError::Unknown);
}
