// The store commands through the real dispatch: JSON arguments in, JSON
// replies and rejections out.
#include <gtest/gtest.h>

#include "framework/fake/fake_app.h"
#include "lq_version.h"
#include "shell/command_table.h"
#include "shell/managed_states.h"
#include "shell/commands/reply.h"
#include "base/json_text.h"
#include "stores/preferences.h"
#include "stores/store_test_app.h"
#include "support/recording_responder.h"

using lq::Json;

namespace {

// The data folder is app inside the temporary folder, so documents a test puts directly in dir
// stay apart from the store files that file() reads.
struct StoreCommandsTest : ::testing::Test {
  lq::test::TempDir dir;
  lq::fw::fake::FakeApp app;

  StoreCommandsTest() {
    app.set_app_data_dir(std::filesystem::path(dir.path()) / "app");
    lq::shell::manage_states(app);
  }

  // {"ok": reply} or {"err": rejection}, as compact text.
  std::string call(const std::string& cmd, const std::string& args = "{}", const std::string& window = "main") {
    // Shared with the request, so the responder outlives the dispatch call and can still be asked
    // for the answer afterwards.
    auto r = std::make_shared<lq::testing::RecordingResponder>();
    // Must be true even for commands that reject their arguments, because a rejection arrives
    // through the responder and not through the return value.
    EXPECT_TRUE(lq::shell::dispatch_invoke(app, lq::fw::InvokeRequest{cmd, args, window, r})) << cmd;
    auto a = r->wait();
    if (!a) return "no answer";
    Json out = Json::object();
    out[a->ok ? "ok" : "err"] = a->value;
    return lq::shell::commands::write_json(out);
  }
  std::string file(const std::string& name) { return lq::test::slurp(dir / ("app/" + name)); }
};

}  // namespace

TEST_F(StoreCommandsTest, Preferences) {
  const std::string defaults = call("load_preferences");
  // No file exists yet, so the reply has to be the built-in defaults, identical to what the
  // serializer writes.
  EXPECT_EQ(defaults, "{\"ok\":" + *lq::write_json_text(lq::stores::preferences_to_json({}), lq::JsonLayout::Compact) + "}");
  EXPECT_NE(defaults.find(R"("lineHeight":1.7,)"), std::string::npos) << defaults;

  // The patch names two keys and the others keep their values. Although the call comes from the
  // settings window, the one event goes to "*" and its payload shows the new theme.
  EXPECT_EQ(call("merge_preferences", R"({"patch":{"theme":"dark","zoom":1.3}})", "settings"), R"({"ok":null})");
  EXPECT_NE(file("preferences.json").find("  \"zoom\": 1.3,\n"), std::string::npos);
  auto events = app.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, "preferences-changed");
  EXPECT_EQ(events[0].to, "*");
  EXPECT_EQ(events[0].payload["theme"], "dark");
  EXPECT_NE(call("load_preferences").find(R"("zoom":1.3,)"), std::string::npos);

  const std::string before = file("preferences.json");
  // The theme in this patch is fine but the delay is not, and the patch is refused as a whole: the
  // file keeps its text and no second event is sent.
  EXPECT_EQ(call("merge_preferences", R"({"patch":{"theme":"light","autoSaveDelayMs":-5}})"), R"({"err":{"kind":"Unknown"}})");
  // Whole in value but floating point in type, so it does not fit an unsigned integer field.
  EXPECT_EQ(call("merge_preferences", R"({"patch":{"autoSaveDelayMs":1200.0}})"), R"({"err":{"kind":"Unknown"}})");
  EXPECT_EQ(file("preferences.json"), before);
  EXPECT_EQ(app.events().size(), 1u);

  EXPECT_EQ(call("merge_preferences", R"({"patch":null})"), R"({"ok":null})");
  // Two shapes of rejection are told apart in these tests: arguments that cannot be read give
  // plain text, so the first eight characters are {"err":" with the opening quote, while failures
  // inside a command give an object with a kind. A null patch is accepted, but a missing one is an
  // argument error.
  EXPECT_EQ(call("merge_preferences", "{}").substr(0, 8), R"({"err":")");
}

TEST_F(StoreCommandsTest, NativeTheme) {
  lq::fw::WindowSpec spec;
  spec.label = "main";
  ASSERT_TRUE(app.build_window(spec));
  EXPECT_EQ(call("set_native_theme", R"({"theme":"light"})"), R"({"ok":null})");
  EXPECT_EQ(app.fake_window("main")->theme(), lq::fw::NativeTheme::Light);
  // A theme may be a string or an object with one null-valued key. midnight has no native
  // counterpart of its own here and ends up as Dark; the window was Light before, so the change is
  // visible.
  EXPECT_EQ(call("set_native_theme", R"({"theme":{"midnight":null}})"), R"({"ok":null})");
  EXPECT_EQ(app.fake_window("main")->theme(), lq::fw::NativeTheme::Dark);
  for (const char* bad : {R"({"theme":"Dark"})", R"({"theme":null})", "{}"}) {
    EXPECT_EQ(call("set_native_theme", bad).substr(0, 8), R"({"err":")") << bad;
  }
  // None of the refused calls may have touched the window.
  EXPECT_EQ(app.fake_window("main")->theme(), lq::fw::NativeTheme::Dark);
}

TEST_F(StoreCommandsTest, RecentFiles) {
  const std::string a = dir.put("a.md", "x");
  EXPECT_EQ(call("get_recent_files"), R"({"ok":[]})");
  const std::string added = call("add_recent_file", Json::object({{"path", a}}).dump());
  // rfind with position 0 is a prefix test. It stops before the timestamp, which cannot be
  // predicted. The path is pasted in unescaped, so it must not hold characters that JSON escapes.
  EXPECT_EQ(added.rfind(R"({"ok":[{"path":")" + a + R"(","lastOpenedMs":)", 0), 0u) << added;
  EXPECT_EQ(call("update_recent_file_view_state", Json::object({{"path", a}, {"cursorPos", 12}, {"scrollTop", 4.5}}).dump()),
            R"({"ok":null})");
  EXPECT_NE(call("get_recent_files").find(R"("cursorPos":12,"scrollTop":4.5}])"), std::string::npos);
  // Leaving out both values is the same as clearing them, so cursorPos disappears from the next
  // reply.
  EXPECT_EQ(call("update_recent_file_view_state", Json::object({{"path", a}}).dump()), R"({"ok":null})");
  EXPECT_EQ(call("get_recent_files").find("cursorPos"), std::string::npos);
  EXPECT_EQ(call("update_recent_file_view_state", R"({"path":"/a","cursorPos":-1})").substr(0, 8), R"({"err":")");
  // 4294967296 is one past the 32-bit range and is refused while the arguments are read, as the
  // text form of the error shows.
  EXPECT_EQ(call("update_recent_file_view_state", R"({"path":"/a","cursorPos":4294967296})").substr(0, 8), R"({"err":")");
  EXPECT_EQ(call("add_recent_file", R"({"path":5})").substr(0, 8), R"({"err":")");
  EXPECT_EQ(call("remove_recent_file", Json::object({{"path", a}}).dump()), R"({"ok":[]})");
  EXPECT_EQ(call("clear_recent_files"), R"({"ok":null})");
  EXPECT_EQ(file("recent-files.json"), "{\n  \"entries\": []\n}");
  EXPECT_EQ(call("refresh_recent_menu", R"({"paths":["/x.md"]})"), R"({"ok":null})");
  EXPECT_EQ(call("refresh_recent_menu", R"({"paths":[1]})").substr(0, 8), R"({"err":")");
}

TEST_F(StoreCommandsTest, Session) {
  const std::string a = dir.put("a.md", "x");
  EXPECT_EQ(call("load_session_state"), R"({"ok":{"openPaths":[],"activePath":null}})");
  // Holds a duplicate, a missing file and an active path that is not open. Saving accepts all of
  // it; the load below keeps both copies of a, drops gone.md and makes the last remaining path
  // active.
  const std::string state = Json::object({{"openPaths", Json::array({a, a, dir / "gone.md"})}, {"activePath", "/elsewhere"}}).dump();
  EXPECT_EQ(call("save_session_state", "{\"state\":" + state + "}"), R"({"ok":null})");
  EXPECT_EQ(call("load_session_state"),
            R"({"ok":{"openPaths":[")" + a + R"(",")" + a + R"("],"activePath":")" + a + R"("}})");
  // The state by position: the outer array is the record and its first element the open paths. The
  // active path is left off and is stored as null.
  EXPECT_EQ(call("save_session_state", R"({"state":[["/x"]]})"), R"({"ok":null})");
  EXPECT_EQ(file("session.json"), "{\n  \"openPaths\": [\n    \"/x\"\n  ],\n  \"activePath\": null\n}");

  const std::string kept = file("session.json");
  // Wrong types, a third element, a repeated key and a missing state are all argument errors, so
  // the saved file has to stay as it was.
  for (const char* bad : {R"({"state":{"openPaths":null}})", R"({"state":{"openPaths":[1]}})",
                          R"({"state":{"activePath":3}})", R"({"state":[[],null,1]})", R"({"state":"x"})",
                          R"({"state":{"openPaths":[],"openPaths":[]}})", "{}"}) {
    EXPECT_EQ(call("save_session_state", bad).substr(0, 8), R"({"err":")") << bad;
  }
  EXPECT_EQ(file("session.json"), kept);
}

TEST_F(StoreCommandsTest, InstallPingInfo) {
  const std::string first = call("install_ping_info");
  EXPECT_EQ(first.substr(0, 13), R"({"ok":{"id":")");
  // LQ_VERSION is joined to the raw strings around it at compile time, so it must be a string
  // literal macro.
  EXPECT_NE(first.find(R"("version":")" LQ_VERSION R"(","platform":"linux","osVersion":")"), std::string::npos) << first;
  // The same reply twice means the id is kept between calls and not made anew each time.
  EXPECT_EQ(call("install_ping_info"), first);
}

TEST_F(StoreCommandsTest, NoAppDataFolder) {
  app.set_app_data_dir(std::nullopt);
  // The arguments must be valid for each command, since bad ones would give a text error before
  // the missing folder mattered. refresh_recent_menu fails as well, although its paths come with
  // the call.
  for (auto [cmd, args] : std::vector<std::pair<std::string, std::string>>{
           {"load_preferences", "{}"},
           {"merge_preferences", R"({"patch":{}})"},
           {"get_recent_files", "{}"},
           {"add_recent_file", R"({"path":"/a"})"},
           {"remove_recent_file", R"({"path":"/a"})"},
           {"clear_recent_files", "{}"},
           {"update_recent_file_view_state", R"({"path":"/a"})"},
           {"refresh_recent_menu", R"({"paths":[]})"},
           {"load_session_state", "{}"},
           {"save_session_state", R"({"state":{}})"},
           {"install_ping_info", "{}"}}) {
    EXPECT_EQ(call(cmd, args), R"({"err":{"kind":"Unknown"}})") << cmd;
  }
}

TEST_F(StoreCommandsTest, RecentPathHoldingNulIsRefused) {
  const std::string a = dir.put("a.md", "x");
  // The explicit length 5 keeps the NUL and the four characters after it; without it the literal
  // would end at once and add nothing. Cut at the NUL, the path would name the existing a.md, so
  // the NUL itself must cause the refusal, and nothing may be stored.
  EXPECT_EQ(call("add_recent_file", Json::object({{"path", a + std::string("\0.bak", 5)}}).dump()),
            R"({"err":{"kind":"InvalidPath"}})");
  EXPECT_EQ(call("get_recent_files"), R"({"ok":[]})");
}
