/*
 * Opens the settings window through its command and checks where it lands, which section its
 * address names, and what a second open does. The first open carries the section in the URL; later
 * ones reuse the window and send a `settings-navigate` event instead. The command replies null in
 * every case tried here, so the tests look at the windows and events of the fake app for the real
 * outcome.
 */
#include "shell/settings_window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/fake/fake_app.h"
#include "shell/command_table.h"
#include "shell/managed_states.h"
#include "support/recording_responder.h"

namespace lq::shell {
namespace {

class SettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manage_states(app);
    app.set_app_data_dir(std::filesystem::temp_directory_path() / "lq-settings-window-test-none");
    fw::WindowSpec spec;
    spec.label = "main";
    app.build_window(spec);
    app.fake_window("main")->set_geometry({100, 50}, {2200, 1520});
    app.fake_window("main")->set_own_scale(2.0);
    app.set_monitors(std::vector<fw::Monitor>{{"m", {0, 0}, {3840, 2160}, {0, 0}, {3840, 2100}, 2.0}});
  }

  Json call(const std::string& args) {
    auto r = std::make_shared<testing::RecordingResponder>();
    EXPECT_TRUE(dispatch_invoke(app, fw::InvokeRequest{"open_settings_window", args, "main", r}));
    auto a = r->wait();
    EXPECT_TRUE(a && a->ok);
    // The text stands in for a missing answer because null is what the tests expect, and a lost
    // reply must not pass for one.
    return a ? a->value : Json("no answer");
  }

  fw::fake::FakeApp app;
};

TEST_F(SettingsWindowTest, CentredOverMainInLogicalPixels) {
  auto place = place_settings_window(app);
  ASSERT_TRUE(place);
  // At scale 2.0 `main` is 1100 x 760 logical pixels at (50, 25), with its centre at (600, 405).
  // Half of a 640 x 720 window taken off that gives (280, 45).
  EXPECT_EQ(place->first, 280.0);
  EXPECT_EQ(place->second, 45.0);
  app.fake_window("main")->set_geometry({0, 0}, {400, 300});
  app.fake_window("main")->set_own_scale(1.0);
  EXPECT_EQ(place_settings_window(app)->first, -120.0) << "a small main puts it up and to the left";
  app.fake_window("main")->failures().scale = true;
  EXPECT_FALSE(place_settings_window(app));
}

TEST_F(SettingsWindowTest, BuildsOnceThenFocusesAndNavigates) {
  EXPECT_EQ(call(R"({"section":"Shortcuts"})"), nullptr);
  auto w = app.fake_window("settings");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->spec().url, "settings.html?section=Shortcuts");
  // A section that would break the address out of its query value goes in percent-encoded.
  w->destroy();
  EXPECT_EQ(call(R"({"section":"A&b=c #d/é"})"), nullptr);
  w = app.fake_window("settings");
  ASSERT_TRUE(w);
  // The encoding works on UTF-8 bytes, so `é` becomes the two groups `%C3%A9`, and a space becomes
  // `%20` and not a plus sign.
  EXPECT_EQ(w->spec().url, "settings.html?section=A%26b%3Dc%20%23d%2F%C3%A9");
  w->destroy();
  EXPECT_EQ(call(R"({"section":"Shortcuts"})"), nullptr);
  w = app.fake_window("settings");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->spec().title, "LumenQuill Settings");
  EXPECT_EQ(w->spec().min_width, 520);
  EXPECT_FALSE(w->has_menu());
  EXPECT_EQ(*w->outer_position(), (fw::PhysicalPosition{280, 45}));
  EXPECT_TRUE(app.events().empty());

  EXPECT_EQ(call("{}"), nullptr);
  EXPECT_TRUE(app.events().empty()) << "no section, no navigation";
  EXPECT_EQ(call(R"({"section":"About"})"), nullptr);
  ASSERT_EQ(app.events().size(), 1u);
  EXPECT_EQ(app.events()[0].event, "settings-navigate");
  EXPECT_EQ(app.events()[0].to, "settings") << "held for its page until it listens";
  EXPECT_EQ(app.events()[0].payload, "About");
  // The two are `main` and one settings window, so the later calls have built nothing.
  EXPECT_EQ(app.windows().size(), 2u);
}

TEST_F(SettingsWindowTest, WithoutASectionOrMainItStillOpens) {
  app.window("main")->destroy();
  EXPECT_EQ(call(R"({"section":null})"), nullptr);
  auto w = app.fake_window("settings");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->spec().url, "settings.html");
  // With no `main` to centre over, the position is left unset and the window is still built.
  EXPECT_FALSE(w->spec().x);
}

TEST_F(SettingsWindowTest, ABuildFailureStillRepliesNull) {
  app.set_build_failure("no display");
  EXPECT_EQ(call("{}"), nullptr);
  EXPECT_FALSE(app.window("settings"));
}

}  // namespace
}  // namespace lq::shell
