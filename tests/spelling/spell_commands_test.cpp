// The seven spelling commands through the real dispatch: JSON in, JSON out.
#include <gtest/gtest.h>

#include "shell/command_table.h"
#include "shell/managed_states.h"
#include "spelling_fixtures.h"
#include "support/recording_responder.h"

namespace lq::spelling {
namespace {

// The outcome of one command: whether it was resolved or rejected, and the value or error as JSON
// text.
struct Answer {
  bool ok;
  std::string json;
};

class SpellCommandsTest : public ::testing::Test {
 protected:
  SpellCommandsTest() {
    app.set_app_data_dir(std::filesystem::path(dir.path()) / "data");
    shell::manage_states(app);
  }
  // The reply arrives through the responder and may come later than the dispatch returns, hence
  // the wait. A timeout turns into a failed answer whose text is not valid JSON, so it cannot pass
  // for a real reply.
  Answer call(const std::string& cmd, const std::string& args) {
    auto r = std::make_shared<lq::testing::RecordingResponder>();
    EXPECT_TRUE(shell::dispatch_invoke(app, fw::InvokeRequest{cmd, args, "main", r})) << cmd;
    auto a = r->wait(std::chrono::seconds(60));
    if (!a) return {false, "no answer"};
    return {a->ok, a->value.dump()};
  }
  std::string folder() const { return dir / "data/dictionaries"; }

  // Declared before the app so that it is destroyed after it, and the data folder outlives
  // whatever the app still does on its way down.
  test::TempDir dir;
  fw::fake::FakeApp app;
};

TEST_F(SpellCommandsTest, AnswerWithTheirReplies) {
  auto ok = [&](const std::string& cmd, const std::string& args, const std::string& reply) {
    auto a = call(cmd, args);
    EXPECT_TRUE(a.ok) << cmd << " " << a.json;
    EXPECT_EQ(a.json, reply) << cmd << " " << args;
  };
  ok("spell_check", R"({"words":["teh","cat","recieve","teh"]})", R"(["teh","recieve","teh"])");
  ok("spell_check", R"({"words":[]})", "[]");
  ok("spell_suggestions", R"({"word":"recieve"})", R"(["receive","relieve","reverie"])");
  ok("spell_ignore_word", R"({"word":"teh"})", "null");
  ok("spell_add_word", R"({"word":"Zorblax"})", "null");
  // Both words have left the report, one by being ignored and the other by being added.
  ok("spell_check", R"({"words":["teh","Zorblax"]})", "[]");
  ok("spell_languages", "{}", R"([{"tag":"en_US","bundled":true}])");
  ok("dictionaries_folder", "{}", Json(folder()).dump());
  dir.put("data/dictionaries/xx_TINY.aff", test::kTinyAffix);
  dir.put("data/dictionaries/xx_TINY.dic", test::kTinyWords);
  ok("spell_languages", "{}", R"([{"tag":"en_US","bundled":true},{"tag":"xx_TINY","bundled":false}])");
  ok("set_spell_language", R"({"tag":"xx_TINY"})", R"("xx_TINY")");
  // Added words follow the user into the new language, but ignored ones do not, so "teh" is
  // reported again while "Zorblax" is not.
  ok("spell_check", R"({"words":["foos","teh","Zorblax"]})", R"(["teh"])");
  // The reply is the tag really in use. A tag that is a path is not loaded, even though it leads
  // to an existing pair, and English takes over.
  ok("set_spell_language", R"({"tag":"../dictionaries/xx_TINY"})", R"("en_US")");
  // The ignored word "teh" is not in the file.
  EXPECT_EQ(test::slurp(folder() + "/user-dictionary.json"), "{\n  \"words\": [\n    \"Zorblax\"\n  ]\n}");
}

TEST_F(SpellCommandsTest, RefuseArgumentsThatDoNotDecode) {
  for (auto [cmd, args] : {std::pair{"spell_check", "{}"}, {"spell_check", R"({"words":"teh"})"},
                           {"spell_check", R"({"words":[1]})"}, {"spell_suggestions", R"({"word":null})"},
                           {"spell_add_word", "{}"}, {"spell_ignore_word", R"({"word":3})"},
                           {"set_spell_language", "{}"}}) {
    auto a = call(cmd, args);
    EXPECT_FALSE(a.ok) << cmd;
    // A search limited to position 0 tests for a prefix. The leading quote is there because the
    // error is a JSON string.
    EXPECT_EQ(a.json.rfind("\"invalid args `", 0), 0u) << a.json;
  }
  // Arguments are refused before any work starts, so not even the folder has been created.
  EXPECT_FALSE(std::filesystem::exists(folder()));
}

TEST_F(SpellCommandsTest, RejectWithUnknownWithoutADataFolder) {
  // Takes back the folder set by the fixture. These errors are objects with a kind, unlike the
  // plain strings for bad arguments.
  app.set_app_data_dir(std::nullopt);
  for (auto [cmd, args] : {std::pair{"spell_check", R"({"words":["a"]})"}, {"spell_add_word", R"({"word":"a"})"},
                           {"spell_languages", "{}"}, {"dictionaries_folder", "{}"},
                           {"set_spell_language", R"({"tag":"en_US"})"}}) {
    auto a = call(cmd, args);
    EXPECT_FALSE(a.ok) << cmd;
    EXPECT_EQ(a.json, R"({"kind":"Unknown"})") << cmd;
  }
}

}  // namespace
}  // namespace lq::spelling
