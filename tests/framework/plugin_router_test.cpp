/*
 * Runs page calls through the plugin router against a fake app, then checks the table that says
 * which window may call what. A call carries a command key, its arguments as JSON text and the
 * label of the calling window; the router asks the permission check, finds the operation, runs it
 * and answers through a Responder. The Router fixture sets no check unless a test does, while
 * Grants installs the program's own table. Each call helper hands back its Answer as soon as route
 * returns, so the tests rely on operations that answer at once.
 */
#include "framework/plugin_router.h"

#include <gtest/gtest.h>

#include <set>

#include "framework/fake/fake_app.h"
#include "framework/opener.h"
#include "framework/window_grants.h"
#include "lq_version.h"

namespace {

using lq::Json;
using lq::fw::InvokeRequest;
using lq::fw::PluginRouter;

// Records the one answer a call gets.
struct Answer : lq::fw::Responder {
  // Counts resolve and reject together, so a call answered twice, or not at all, shows as a count
  // other than 1.
  int count = 0;
  bool ok = false;
  Json value;
  void resolve(Json v) override { ++count, ok = true, value = std::move(v); }
  void reject(Json e) override { ++count, ok = false, value = std::move(e); }
};

struct Router : ::testing::Test {
  lq::fw::fake::FakeApp app;
  PluginRouter router{app};
  void SetUp() override {
    lq::fw::add_core_plugin_operations(router);
    lq::fw::WindowSpec spec;
    spec.label = "main";
    spec.title = "LumenQuill";
    spec.width = 1100;
    spec.height = 760;
    app.build_window(spec);
  }
  std::shared_ptr<Answer> call(const std::string& cmd, const std::string& args = "{}",
                               const std::string& label = "main") {
    // The test keeps its own share of the answer, so it stays readable after the router has
    // dropped the request.
    auto a = std::make_shared<Answer>();
    router.route(InvokeRequest{cmd, args, label, a});
    return a;
  }
};

TEST_F(Router, SplitsPluginNames) {
  auto n = lq::fw::parse_plugin_name("plugin:window|close");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->module, "window");
  EXPECT_EQ(n->operation, "close");
  // The prefix, the bar and a non-empty name on either side of it are all required; each entry
  // lacks at least one.
  for (const char* bad : {"window|close", "plugin:", "plugin:window", "plugin:|close", "plugin:window|"})
    EXPECT_FALSE(lq::fw::parse_plugin_name(bad)) << bad;
}

TEST_F(Router, AnswersTheAppAndWindowQueries) {
  struct Case {
    const char* cmd;
    Json expected;
  };
  for (const Case& c : {Case{"plugin:app|version", LQ_VERSION}, Case{"plugin:app|name", "LumenQuill"},
                        Case{"plugin:window|outer_size", Json{{"width", 1100}, {"height", 760}}},
                        Case{"plugin:window|outer_position", Json{{"x", 0}, {"y", 0}}},
                        Case{"plugin:window|scale_factor", 1.0}, Case{"plugin:window|is_fullscreen", false},
                        Case{"plugin:window|title", "LumenQuill"}}) {
    auto a = call(c.cmd);
    EXPECT_EQ(a->count, 1) << c.cmd;
    EXPECT_TRUE(a->ok) << c.cmd;
    EXPECT_EQ(a->value, c.expected) << c.cmd;
  }
  auto monitors = call("plugin:window|available_monitors");
  ASSERT_TRUE(monitors->ok);
  ASSERT_EQ(monitors->value.size(), 1u);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(monitors->value[0]["size"], (Json{{"width", 1920}, {"height", 1080}}));
  EXPECT_EQ(monitors->value[0]["scaleFactor"], 1.0);
}

TEST_F(Router, RunsWindowCommandsOnTheCallingWindow) {
  // No argument names a window: the label in the request picks it, here the default "main".
  EXPECT_TRUE(call("plugin:window|set_fullscreen", R"({"value":true})")->ok);
  EXPECT_EQ(call("plugin:window|is_fullscreen")->value, true);
  EXPECT_TRUE(call("plugin:window|set_title", R"({"value":"Notes"})")->ok);
  EXPECT_EQ(call("plugin:window|title")->value, "Notes");
  EXPECT_TRUE(call("plugin:window|close")->ok);
  // close only records a request and leaves the window in place, so destroy can still reach it.
  // Its removal shows once the pending work has run, hence run_pending before the lookup.
  EXPECT_EQ(app.fake_window("main")->close_requests(), 1);
  EXPECT_TRUE(call("plugin:window|destroy")->ok);
  app.run_pending();
  EXPECT_EQ(app.window("main"), nullptr);
  // The window is gone now.
  auto gone = call("plugin:window|outer_size");
  EXPECT_FALSE(gone->ok);
  EXPECT_EQ(gone->value, "window not found: main");
}

TEST_F(Router, RejectsUnknownOperationsAndBadArguments) {
  struct Case {
    const char* cmd;
    const char* args;
    Json error;
  };
  // Arguments that are valid JSON but not an object get the same message as broken text. An error
  // about one argument names the bare operation, not the whole key. The javascript row needs its
  // own raw string delimiter because the address contains a bracket followed by a quote, which
  // would end a plain one.
  for (const Case& c : {
           Case{"plugin:window|create", "{}", "Command plugin:window|create not found"},
           Case{"plugin:nothing", "{}", "Command plugin:nothing not found"},
           Case{"plugin:app|version", "[]", "invalid args for command plugin:app|version: expected a JSON object"},
           Case{"plugin:app|version", "{oops", "invalid args for command plugin:app|version: expected a JSON object"},
           Case{"plugin:window|set_fullscreen", R"({"value":"yes"})",
                "invalid args `value` for command set_fullscreen: expected a boolean"},
           Case{"plugin:window|set_title", "{}", "invalid args `value` for command set_title: expected a string"},
           Case{"plugin:opener|open_url", R"({"url":"file:///etc/passwd"})", "Not allowed to open url file:///etc/passwd"},
           Case{"plugin:opener|open_url", R"x({"url":"javascript:alert(1)"})x", "Not allowed to open url javascript:alert(1)"},
       }) {
    auto a = call(c.cmd, c.args);
    EXPECT_EQ(a->count, 1) << c.cmd << " " << c.args;
    EXPECT_FALSE(a->ok) << c.cmd << " " << c.args;
    EXPECT_EQ(a->value, c.error) << c.cmd << " " << c.args;
  }
}

TEST_F(Router, RefusesWhatThePermissionCheckRefuses) {
  // Refuses a single pair of key and label, so the last call of the test shows that the same
  // window may still run other operations.
  router.set_permission([](const std::string& key, const std::string& label) {
    return !(label == "drag-ghost" && key == "plugin:window|close");
  });
  lq::fw::WindowSpec ghost;
  ghost.label = "drag-ghost";
  app.build_window(ghost);
  auto refused = call("plugin:window|close", "{}", "drag-ghost");
  EXPECT_FALSE(refused->ok);
  EXPECT_EQ(app.fake_window("drag-ghost")->close_requests(), 0);
  EXPECT_TRUE(call("plugin:window|outer_size", "{}", "drag-ghost")->ok);
}

TEST(Opener, AllowsOnlyWebMailAndTelephoneAddresses) {
  for (const char* ok : {"https://example.com/", "http://x.org/a?b#c", "HTTPS://EXAMPLE.COM", "mailto:a@b.c", "tel:+1234"})
    EXPECT_TRUE(lq::fw::opener_allows_url(ok)) << ok;
  // A scheme needs something after it ("https:" and "mailto:" fail), a web address needs both
  // slashes, and a line break inside an otherwise good address refuses it.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x", "https:", "mailto:", "http:/x",
                          "/home/user", "", "https://a.b/\nx", "lq://localhost/index.html", "smb://host/share"})
    EXPECT_FALSE(lq::fw::opener_allows_url(bad)) << bad;
}

// A router checking the program's grants, with one window for each label used.
struct Grants : ::testing::Test {
  lq::fw::fake::FakeApp app;
  PluginRouter router{app};
  void SetUp() override {
    router.set_permission(lq::fw::window_may_call);
    lq::fw::add_core_plugin_operations(router);
    // The near misses "Main", "editor" and "other" get real windows too, so a refusal for them
    // cannot come from a missing window.
    for (const char* label : {"main", "editor-", "editor-7", "settings", "drag-ghost", "Main", "editor", "other"}) {
      lq::fw::WindowSpec spec;
      spec.label = label;
      spec.title = "LumenQuill";
      spec.width = 800;
      spec.height = 600;
      app.build_window(spec);
    }
  }
  std::shared_ptr<Answer> call(const std::string& label, const std::string& cmd, const std::string& args) {
    auto a = std::make_shared<Answer>();
    router.route(InvokeRequest{cmd, args, label, a});
    return a;
  }
};

// The exact text lets a test tell a refusal by the permission check from an operation that ran and
// failed.
std::string refusal(const std::string& key, const std::string& label) {
  return key + " not allowed for window " + label;
}

TEST_F(Grants, EachWindowRunsItsGrantedOperationsAndIsRefusedTheRest) {
  struct Case {
    const char* label;
    const char* key;
    const char* args;
    bool runs;  // the operation runs (its own answer) rather than the refusal
  };
  // The opener rejects this address itself, so nothing is opened, yet its answer differs from a
  // refusal and so proves that the operation ran.
  const char* bad_url = R"({"url":"file:///etc/passwd"})";
  for (const Case& c : {
           // Editor windows: everything the editor page uses, nothing outside the table.
           Case{"main", "plugin:window|outer_size", "{}", true},
           Case{"main", "plugin:window|set_title", R"({"value":"Notes"})", true},
           Case{"main", "plugin:opener|open_url", bad_url, true},
           Case{"main", "plugin:window|create", "{}", false},
           Case{"main", "plugin:window-state|save_window_state", "{}", false},
           Case{"editor-7", "plugin:window|set_fullscreen", R"({"value":true})", true},
           Case{"editor-7", "plugin:window|show", "{}", false},
           Case{"editor-", "plugin:window|start_dragging", "{}", true},
           Case{"editor-", "plugin:process|exit", "{}", false},
           // Drag ghost: the default sets, and showing itself once its page has drawn.
           Case{"drag-ghost", "plugin:window|outer_position", "{}", true},
           Case{"drag-ghost", "plugin:window|show", "{}", true},
           Case{"drag-ghost", "plugin:window|close", "{}", false},
           Case{"drag-ghost", "plugin:opener|open_url", bad_url, false},
           Case{"drag-ghost", "plugin:window|set_title", R"({"value":"x"})", false},
           // Settings: the default sets, opening addresses and ending its own window once
           // its close handler is done.
           Case{"settings", "plugin:app|version", "{}", true},
           Case{"settings", "plugin:opener|open_url", bad_url, true},
           Case{"settings", "plugin:window|set_fullscreen", R"({"value":true})", false},
           Case{"settings", "plugin:window|close", "{}", false},
           Case{"settings", "plugin:updater|check", "{}", false},
           Case{"settings", "plugin:window|destroy", "{}", true},
           Case{"drag-ghost", "plugin:window|destroy", "{}", false},
           // Labels no grant names (matching is case-sensitive and needs the dash).
           Case{"Main", "plugin:window|outer_size", "{}", false},
           Case{"editor", "plugin:app|version", "{}", false},
           Case{"other", "plugin:event|listen", R"({"event":"x"})", false},
           Case{"", "plugin:app|name", "{}", false},
       }) {
    auto a = call(c.label, c.key, c.args);
    ASSERT_EQ(a->count, 1) << c.label << " " << c.key;
    if (c.runs) {
      EXPECT_NE(a->value, refusal(c.key, c.label)) << c.label << " " << c.key;
      // A granted row has to differ from the refusal; open_url is left out of the success check
      // because its address is one the opener rejects.
      if (std::string(c.key) != "plugin:opener|open_url") {
        EXPECT_TRUE(a->ok) << c.label << " " << c.key << " " << a->value;
      }
    } else {
      EXPECT_FALSE(a->ok) << c.label << " " << c.key;
      EXPECT_EQ(a->value, refusal(c.key, c.label)) << c.label << " " << c.key;
    }
  }
  // The opener still applies its own address check to a granted window.
  EXPECT_EQ(call("settings", "plugin:opener|open_url", bad_url)->value, "Not allowed to open url file:///etc/passwd");
}

TEST_F(Grants, ARefusedOperationDoesNotRun) {
  EXPECT_FALSE(call("drag-ghost", "plugin:window|close", "{}")->ok);
  EXPECT_FALSE(call("settings", "plugin:window|close", "{}")->ok);
  EXPECT_EQ(app.fake_window("drag-ghost")->close_requests(), 0);
  EXPECT_EQ(app.fake_window("settings")->close_requests(), 0);
  EXPECT_FALSE(call("settings", "plugin:window|set_fullscreen", R"({"value":true})")->ok);
  // The query is granted to settings while the setter is not, so it can show that the state never
  // changed.
  EXPECT_EQ(call("settings", "plugin:window|is_fullscreen", "{}")->value, false);
  // The same close from a window that holds the grant does count, which shows that the zeros above
  // mean something.
  EXPECT_TRUE(call("main", "plugin:window|close", "{}")->ok);
  EXPECT_EQ(app.fake_window("main")->close_requests(), 1);
}

TEST_F(Grants, AGrantedOperationTheProgramLacksIsNotFoundButAnUngrantedOneIsRefused) {
  auto editor = call("main", "plugin:updater|install", "{}");
  EXPECT_EQ(editor->value, "Command plugin:updater|install not found");
  // No plugin:updater|install exists in this router, yet settings gets the refusal: the grant is
  // checked before the lookup. With the order turned round, a window could learn which operations
  // exist without holding a grant.
  auto settings = call("settings", "plugin:updater|install", "{}");
  EXPECT_EQ(settings->value, refusal("plugin:updater|install", "settings"));
}

TEST(WindowGrantTable, HoldsTheDefaultSetsForAllAndTheEditorsExtras) {
  // A set, since an operation may stand in several grants and must count once. 92 + 14 + open_url
  // + show makes 108; destroy adds nothing, being among the 14.
  std::set<std::string> keys;
  for (const auto& g : lq::fw::window_grants()) keys.insert(g.operations.begin(), g.operations.end());
  // 92 operations for every window, 14 for the editor windows alone, open_url,
  // the settings window's own destroy (granted to editors already) and the
  // drag ghost's own show.
  EXPECT_EQ(keys.size(), 108u);

  // Thirteen of the editors' 14: destroy is left out because settings may call it as well.
  const std::vector<std::string> editor_only = {
      "plugin:dialog|message",   "plugin:dialog|open",     "plugin:dialog|save",
      "plugin:opener|reveal_item_in_dir", "plugin:process|restart", "plugin:updater|check",
      "plugin:updater|download", "plugin:updater|download_and_install", "plugin:updater|install",
      "plugin:window|close",     "plugin:window|set_fullscreen", "plugin:window|set_title",
      "plugin:window|start_dragging"};
  for (const auto& key : editor_only) {
    EXPECT_TRUE(lq::fw::window_may_call(key, "main")) << key;
    EXPECT_TRUE(lq::fw::window_may_call(key, "editor-3")) << key;
    EXPECT_FALSE(lq::fw::window_may_call(key, "settings")) << key;
    EXPECT_FALSE(lq::fw::window_may_call(key, "drag-ghost")) << key;
  }
  // Whatever the drag ghost may call, every window may call, but showing itself.
  for (const auto& g : lq::fw::window_grants()) {
    // The whole window list is compared, so only an entry for the drag ghost alone is looked at.
    // Its 93 operations are the 92 for every window plus show.
    if (g.windows != std::vector<std::string>{"drag-ghost"}) continue;
    EXPECT_EQ(g.operations.size(), 93u);
    for (const auto& key : g.operations)
      for (const char* label : {"main", "editor-x", "settings"}) {
        if (key != "plugin:window|show") {
          EXPECT_TRUE(lq::fw::window_may_call(key, label)) << label << " " << key;
        }
      }
  }
}

TEST(WindowGrantTable, MatchesLabelPatterns) {
  struct Case {
    const char* pattern;
    const char* label;
    bool matches;
  };
  // A star stands for any run of characters, also an empty one: "editor-*" takes "editor-". The
  // fixed parts must come in order without sharing characters: in "aXcYb" no c follows the b, and
  // "a*a" needs at least two characters, so "a" fails. A pattern without a star has to match the
  // whole label, so "main2" fails against "main".
  for (const Case& c : {Case{"editor-*", "editor-", true}, Case{"editor-*", "editor-12", true},
                        Case{"editor-*", "editor", false}, Case{"editor-*", "Editor-1", false},
                        Case{"editor-*", "xeditor-1", false}, Case{"main", "main", true}, Case{"main", "Main", false},
                        Case{"main", "main2", false}, Case{"*", "", true}, Case{"a*b*c", "aXbYc", true},
                        Case{"a*b*c", "aXcYb", false}, Case{"*-ghost", "drag-ghost", true},
                        Case{"a*a", "a", false}}) {
    EXPECT_EQ(lq::fw::window_label_matches(c.pattern, c.label), c.matches) << c.pattern << " " << c.label;
  }
}

}  // namespace
