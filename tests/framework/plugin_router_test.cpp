#include "framework/plugin_router.h"

#include <gtest/gtest.h>

#include "framework/fake/fake_app.h"
#include "framework/opener.h"
#include "lq_version.h"

namespace {

using lq::Json;
using lq::fw::InvokeRequest;
using lq::fw::PluginRouter;

// Records the one answer a call gets.
struct Answer : lq::fw::Responder {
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
  EXPECT_EQ(monitors->value[0]["size"], (Json{{"width", 1920}, {"height", 1080}}));
  EXPECT_EQ(monitors->value[0]["scaleFactor"], 1.0);
}

TEST_F(Router, RunsWindowCommandsOnTheCallingWindow) {
  EXPECT_TRUE(call("plugin:window|set_fullscreen", R"({"value":true})")->ok);
  EXPECT_EQ(call("plugin:window|is_fullscreen")->value, true);
  EXPECT_TRUE(call("plugin:window|set_title", R"({"value":"Notes"})")->ok);
  EXPECT_EQ(call("plugin:window|title")->value, "Notes");
  EXPECT_TRUE(call("plugin:window|close")->ok);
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
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x", "https:", "mailto:", "http:/x",
                          "/home/user", "", "https://a.b/\nx", "lq://localhost/index.html", "smb://host/share"})
    EXPECT_FALSE(lq::fw::opener_allows_url(bad)) << bad;
}

}  // namespace
