// The menu commands and the menu's side of the preference and recent-files
// commands, through the real dispatch.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/fake/fake_app.h"
#include "menu/menu_bar.h"
#include "menu/menu_state.h"
#include "menu/menu_test_support.h"
#include "shell/command_table.h"
#include "shell/managed_states.h"
#include "shell/commands/reply.h"
#include "stores/preferences.h"
#include "stores/store_test_app.h"
#include "support/recording_responder.h"

using lq::Json;

namespace {

// Sends commands by name through the real dispatch to a fake app and then reads the fake menu. No
// menu is installed by the constructor, so a test can also run commands before one exists.
struct MenuCommandsTest : ::testing::Test {
  // Declared before app, so the directory is still there while app is destroyed.
  lq::test::TempDir dir;
  lq::fw::fake::FakeApp app;
  lq::fw::fake::FakeMenu& menu = app.fake_menu();

  MenuCommandsTest() {
    // Fixes the language the process sees, so that the machine's own setting does not decide the
    // labels.
    setenv("LANGUAGE", "en_US", 1);
    // Has to come before the states are made; the recent files a test puts under app/ are read
    // from here.
    app.set_app_data_dir(std::filesystem::path(dir.path()) / "app");
    lq::shell::manage_states(app);
  }
  ~MenuCommandsTest() override { unsetenv("LANGUAGE"); }

  // Gives the answer as JSON text with a single key, {"ok":...} or {"err":...}, so value and
  // outcome are compared in one step. If no answer arrives, the result is the words "no answer".
  std::string call(const std::string& cmd, const std::string& args = "{}", const std::string& window = "main") {
    auto r = std::make_shared<lq::testing::RecordingResponder>();
    EXPECT_TRUE(lq::shell::dispatch_invoke(app, lq::fw::InvokeRequest{cmd, args, window, r})) << cmd;
    auto a = r->wait();
    if (!a) return "no answer";
    Json out = Json::object();
    out[a->ok ? "ok" : "err"] = a->value;
    return lq::shell::commands::write_json(out);
  }
  void install(const std::string& code = "en") {
    // ASSERT macros need a function that returns void. On failure this ends install alone, and the
    // calling test runs on.
    ASSERT_EQ(lq::menu::install_menu(app, app.state<lq::menu::MenuState>(), code), std::nullopt);
  }
  // An id that the menu does not hold makes value() throw instead of passing for unchecked.
  bool checked(std::string_view id) { return menu.app_menu()->is_checked(std::string(id)).value(); }
  // One digit per theme in the order light, dark, midnight, system: "0100" is dark. Reading all
  // four shows that exactly one is checked.
  std::string themes() {
    std::string out;
    for (auto id : {lq::menu::kThemeLight, lq::menu::kThemeDark, lq::menu::kThemeMidnight, lq::menu::kThemeSystem})
      out += checked(id) ? '1' : '0';
    return out;
  }
  std::vector<std::string> recent() {
    return lq::test::describe(menu.app_menu()->find(std::string(lq::menu::kOpenRecentSubmenu))->children);
  }
  // Builds a full default record with one field changed. The value is JSON text, so a string needs
  // its own quotes: "\"dark\"" is a string, "1" a number.
  static std::string prefs_with(const std::string& key, const std::string& value) {
    Json j = lq::stores::preferences_to_json({});
    j[key] = Json::parse(value);
    return lq::shell::commands::write_json(j);
  }
};

}  // namespace

TEST_F(MenuCommandsTest, SyncMenuStateSetsTheViewChecks) {
  EXPECT_EQ(call("sync_menu_state", R"({"preferences":)" + prefs_with("theme", "\"dark\"") + "}"), R"({"ok":null})");
  EXPECT_EQ(menu.app_menu(), nullptr);  // no menu yet: nothing to do

  install();
  // Full screen is set by its own command, not by the preferences, so the sync below must leave it
  // checked.
  call("set_full_screen_check", R"({"checked":true})");
  Json prefs = lq::stores::preferences_to_json({});
  prefs["theme"] = "midnight";
  prefs["sidebarVisible"] = false;
  prefs["focusMode"] = true;
  EXPECT_EQ(call("sync_menu_state", R"({"preferences":)" + lq::shell::commands::write_json(prefs) + "}"), R"({"ok":null})");
  EXPECT_EQ(themes(), "0010");
  EXPECT_FALSE(checked(lq::menu::kToggleSidebar));
  EXPECT_TRUE(checked(lq::menu::kFocusMode));
  EXPECT_TRUE(checked(lq::menu::kFullScreen));

  // The array form, in field order.
  Json arr = Json::array();
  const Json defaults = lq::stores::preferences_to_json({});
  // An array has no names, so each value's position decides its field; the theme is swapped in
  // place to keep that order.
  for (auto& [k, v] : defaults.items()) arr.push_back(k == "theme" ? Json("light") : v);
  EXPECT_EQ(call("sync_menu_state", R"({"preferences":)" + lq::shell::commands::write_json(arr) + "}"), R"({"ok":null})");
  EXPECT_EQ(themes(), "1000");
}

TEST_F(MenuCommandsTest, SyncMenuStateRejectsARecordThatDoesNotRead) {
  install();
  Json lacking = lq::stores::preferences_to_json({});
  // The dark theme is there to be noticed: if the record were applied in part before the missing
  // field was found, the theme checks would change.
  lacking["theme"] = "dark";
  lacking.erase("focusMode");
  // Refused are a missing, null or plain string argument, a record that lacks a field, an unknown
  // theme, a number for a boolean, and a key given twice.
  const std::vector<std::string> bad = {
      "{}",
      R"({"preferences":null})",
      R"({"preferences":"dark"})",
      R"({"preferences":)" + lq::shell::commands::write_json(lacking) + "}",
      R"({"preferences":)" + prefs_with("theme", "\"sepia\"") + "}",
      R"({"preferences":)" + prefs_with("sidebarVisible", "1") + "}",
      R"({"preferences":{"theme":"dark","theme":"light"}})",
  };
  for (const auto& args : bad) {
    const std::string reply = call("sync_menu_state", args);
    EXPECT_EQ(reply.rfind(R"({"err":"invalid args `preferences` for command `sync_menu_state`)", 0), 0u) << reply;
  }
  // System is still the checked theme after all seven calls, so a refused record leaves the menu
  // as it was.
  EXPECT_EQ(themes(), "0001");
}

TEST_F(MenuCommandsTest, SetFullScreenCheck) {
  // No menu exists yet, but the value is remembered and shows once the menu is installed.
  EXPECT_EQ(call("set_full_screen_check", R"({"checked":true})"), R"({"ok":null})");
  install("de");
  EXPECT_TRUE(checked(lq::menu::kFullScreen));
  // The call comes from another window, yet changes the same application menu.
  EXPECT_EQ(call("set_full_screen_check", R"({"checked":false})", "editor-x"), R"({"ok":null})");
  EXPECT_FALSE(checked(lq::menu::kFullScreen));
  // Only a JSON boolean will do: 1 and "yes" are not converted.
  for (const char* args : {"{}", R"({"checked":"yes"})", R"({"checked":1})", R"({"checked":null})"})
    EXPECT_EQ(call("set_full_screen_check", args).rfind(R"({"err":"invalid args `checked`)", 0), 0u) << args;
}

TEST_F(MenuCommandsTest, MergeKeepsTheMenuInStep) {
  install();
  call("set_full_screen_check", R"({"checked":true})");
  EXPECT_EQ(call("merge_preferences", R"({"patch":{"theme":"dark"}})"), R"({"ok":null})");
  EXPECT_EQ(themes(), "0100");
  EXPECT_EQ(menu.builds(), 1);  // same language: not rebuilt

  // A language change builds the bar again, sets its checks and fills Open
  // Recent from the store in its stored order.
  std::filesystem::create_directories(dir / "app");
  // The file is written after the first install, so these entries can reach the menu only through
  // a later read.
  std::ofstream(dir / "app/recent-files.json")
      << R"({"entries":[{"path":"/n/b_2.md","lastOpenedMs":2},{"path":"/n/a.md","lastOpenedMs":1}]})";
  EXPECT_EQ(call("merge_preferences", R"({"patch":{"uiLanguage":"de","focusMode":true}})"), R"({"ok":null})");
  EXPECT_EQ(menu.builds(), 2);
  EXPECT_EQ(menu.app_menu()->spec().menus[3].label, "Ansicht");
  EXPECT_EQ(themes(), "0100");
  // The new bar starts from its initial checks, so theme, focus mode and full screen all have to
  // be set on it again.
  EXPECT_TRUE(checked(lq::menu::kFocusMode));
  EXPECT_TRUE(checked(lq::menu::kFullScreen));
  EXPECT_EQ(recent(), (std::vector<std::string>{"file.open-recent::/n/b_2.md|b_2.md|",
                                                "file.open-recent::/n/a.md|a.md|", "-",
                                                "file.clear-recent|Zuletzt geöffnete löschen|"}));

  // A patch that does not fit changes nothing.
  EXPECT_EQ(call("merge_preferences", R"({"patch":{"theme":"light","autoSaveDelayMs":-5}})"),
            R"({"err":{"kind":"Unknown"}})");
  // The theme in the refused patch was valid by itself; the negative delay beside it makes the
  // whole patch fail, so dark stays checked.
  EXPECT_EQ(themes(), "0100");
}

TEST_F(MenuCommandsTest, RefreshRecentMenuFollowsThePagesList) {
  install();
  // The paths go into the menu as given and in the given order, whether or not the files exist.
  EXPECT_EQ(call("refresh_recent_menu", R"({"paths":["/gone/x.md","C:\\notes\\a.md"]})"), R"({"ok":null})");
  EXPECT_EQ(recent(), (std::vector<std::string>{"file.open-recent::/gone/x.md|x.md|",
                                                "file.open-recent::C:\\notes\\a.md|a.md|", "-",
                                                "file.clear-recent|Clear Recent|"}));
  EXPECT_EQ(call("merge_preferences", R"({"patch":{"uiLanguage":"es"}})"), R"({"ok":null})");
  // An empty list brings back the placeholder, in the language the menu changed to just before.
  EXPECT_EQ(call("refresh_recent_menu", R"({"paths":[]})"), R"({"ok":null})");
  EXPECT_EQ(recent(), (std::vector<std::string>{"|No hay documentos recientes||disabled"}));

  // From here the fake refuses to replace submenu entries. The page is told only the kind Unknown,
  // while the cause goes to standard error.
  menu.failures().set_submenu_entries = true;
  std::string reply;
  const std::string log = lq::test::capture_stderr([&] { reply = call("refresh_recent_menu", R"({"paths":["/a"]})"); });
  EXPECT_EQ(reply, R"({"err":{"kind":"Unknown"}})");
  EXPECT_EQ(log, "[lumenquill] failed to refresh recent-files menu: failed to append menu item\n");
}
