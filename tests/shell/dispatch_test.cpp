/*
 * Tests the path from an invoke request to its answer: finding the command by name, decoding its
 * arguments, running the body and replying. Some tests go through dispatch_invoke and the real
 * table; others build single rows with command() and run them directly, so that the body can be a
 * probe. A recording responder stores the answers. peek() is used where the answer must already be
 * there, and wait() where a job delivers it later.
 */
#include "shell/commands/dispatch.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "framework/fake/fake_app.h"
#include "shell/command_table.h"
#include "shell/managed_states.h"
#include "shell/open_request.h"
#include "support/recording_responder.h"

namespace lq::shell {

using namespace commands;
namespace {

using testing::RecordingResponder;

// handled says only that the name was found; the answer, which may come later, is read from the
// responder.
struct Dispatched {
  bool handled;
  std::shared_ptr<RecordingResponder> responder;
};

Dispatched call(fw::App& app, const std::string& cmd, const std::string& args = "{}") {
  auto r = std::make_shared<RecordingResponder>();
  bool handled = dispatch_invoke(app, fw::InvokeRequest{cmd, args, "main", r});
  return {handled, r};
}

class DispatchTest : public ::testing::Test {
 protected:
  // The states must be registered before a command runs, since commands and tests look them up
  // through app.state.
  void SetUp() override { manage_states(app); }
  fw::fake::FakeApp app;
};

TEST_F(DispatchTest, TableHoldsEveryCommandOnceWithItsKind) {
  std::map<CommandKind, int> kinds;
  std::set<std::string> names;
  for (const auto& row : command_table()) {
    ++kinds[row.kind];
    // second is false when the name is already in the set, so a duplicate row is reported by name.
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    // os_locale, with nine characters, sits exactly on this lower bound.
    EXPECT_GE(row.name.size(), 9u) << row.name;
    EXPECT_LE(row.name.size(), 29u) << row.name;
  }
  // The counts by kind below add up to the same number, 21 + 7 + 17 + 8 = 53, so a row of some
  // further kind would break the sum.
  EXPECT_EQ(names.size(), 53u);
  // move_tab_to_window waits on a worker for the receiving page to take the tab.
  EXPECT_EQ(kinds[CommandKind::Main], 21);
  EXPECT_EQ(kinds[CommandKind::Task], 7);
  EXPECT_EQ(kinds[CommandKind::Gated], 17);
  EXPECT_EQ(kinds[CommandKind::Pool], 8);
}

TEST_F(DispatchTest, UnknownNamesAreLeftToTheFramework) {
  // Names are compared exactly, including case and trailing spaces. For an unknown one the
  // responder must stay untouched, because the framework gives the answer then.
  for (std::string name : {"OS_LOCALE", "Os_locale", "os_locale ", "nope", "", "plugin:event|listen"}) {
    auto d = call(app, name);
    EXPECT_FALSE(d.handled) << name;
    EXPECT_EQ(d.responder->answers(), 0) << name;
  }
  EXPECT_EQ(command_not_found_message("nope"), "Command nope not found");
}

TEST_F(DispatchTest, MainCommandsAnswerBeforeReturningAndIgnoreTheirBody) {
  // The command declares no arguments, so even a body that is not JSON must not make it fail.
  for (std::string args : {"{}", R"({"x":1})", "[]", "not json"}) {
    auto d = call(app, "os_locale", args);
    ASSERT_TRUE(d.handled);
    auto a = d.responder->peek();
    ASSERT_TRUE(a) << "answered synchronously";
    EXPECT_TRUE(a->ok);
    EXPECT_TRUE(a->value.is_string());
  }
}

// The first non-empty variable in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG decides, even if
// it yields no tag: LC_ALL=POSIX gives an empty answer although LANG names German. From LANGUAGE
// the first entry counts, so es:fr gives es. Encoding and modifier are dropped and the underscore
// becomes a hyphen, turning pt_BR.UTF-8@euro into pt-BR.
TEST_F(DispatchTest, OsLocaleTakesTheFirstLocaleVariableThatIsSet) {
  struct Case {
    const char* language;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* tag;
  };
  const Case cases[] = {
      {"", "POSIX", "", "de_DE.UTF-8", ""},          {"", "C", "fr_FR", "de_DE.UTF-8", ""},
      {"", "", "C.UTF-8", "de_DE.UTF-8", ""},        {"", "", "", "de_DE.UTF-8", "de-DE"},
      {"", "pt_BR.UTF-8@euro", "C", "de_DE", "pt-BR"}, {"", "", "fr_CA", "de_DE", "fr-CA"},
      {"es:fr", "POSIX", "", "de_DE", "es"},         {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    setenv("LANGUAGE", c.language, 1);
    setenv("LC_ALL", c.lc_all, 1);
    setenv("LC_MESSAGES", c.lc_messages, 1);
    setenv("LANG", c.lang, 1);
    // The variables change between calls in one process, so the command has to read them afresh
    // and not keep its first result.
    EXPECT_EQ(call(app, "os_locale").responder->peek()->value, Json(c.tag))
        << c.language << "|" << c.lc_all << "|" << c.lc_messages << "|" << c.lang;
  }
  for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(v);
}

TEST_F(DispatchTest, TakePendingOpenFileHandsOutEveryPathOnce) {
  {
    // The inner scope frees the mutex before the command is called on this same thread; holding it
    // on would block a command that locks it.
    auto& pending = app.state<PendingOpenPaths>();
    std::lock_guard lk(pending.mu);
    pending.paths = {"a.md", "b.md"};
  }
  auto first = call(app, "take_pending_open_file");
  EXPECT_EQ(first.responder->peek()->value, Json::parse(R"(["a.md","b.md"])"));
  auto second = call(app, "take_pending_open_file");
  // Taking empties the list, and an empty list is answered as an empty array, not null.
  EXPECT_EQ(second.responder->peek()->value, Json::array());
}

// Rows built only for this test, to see the decoding and answering through
// the same path as the table's rows.
struct Probe {
  std::atomic<int> runs{0};
};

TEST_F(DispatchTest, ArgumentsDecodeInOrderAndTheFirstFailureDecides) {
  auto probe = std::make_shared<Probe>();
  // The arg entries pair up by position with the body's parameters after the context, so their
  // order and types must agree.
  CommandRow row = command(
      "write_document", CommandKind::Main,
      [probe](const CommandContext&, std::string path, std::string content, std::optional<uint64_t> expected) {
        ++probe->runs;
        return path + ":" + content + ":" + (expected ? std::to_string(*expected) : "none");
      },
      arg<std::string>("path"), arg<std::string>("content"), arg<std::optional<uint64_t>>("expectedModifiedMs"));
  struct Case {
    std::string args;
    bool ok;
    Json value;
  };
  const std::string prefix = "invalid args `";
  // Decoding stops at the first argument that fails. With content missing and expectedModifiedMs
  // at -1, only content is reported, as it is declared earlier. A null or absent optional reaches
  // the body as empty, while 1.5 is refused. An array body is treated like an object without the
  // wanted key.
  for (const Case& c : std::vector<Case>{
           {R"({"path":"p","content":"c"})", true, "p:c:none"},
           {R"({"path":"p","content":"c","expectedModifiedMs":null,"extra":[1]})", true, "p:c:none"},
           {R"({"path":"p","content":"c","expectedModifiedMs":5})", true, "p:c:5"},
           {"{}", false,
            "invalid args `path` for command `write_document`: command write_document missing required key path"},
           {"[]", false,
            "invalid args `path` for command `write_document`: command write_document missing required key path"},
           {R"({"path":null})", false,
            "invalid args `path` for command `write_document`: invalid type: null, expected a string"},
           {R"({"path":"p","expectedModifiedMs":-1})", false,
            "invalid args `content` for command `write_document`: command write_document missing required key "
            "content"},
           {R"({"path":"p","content":"c","expectedModifiedMs":1.5})", false,
            "invalid args `expectedModifiedMs` for command `write_document`: invalid type: floating point `1.5`, "
            "expected u64"},
       }) {
    auto r = std::make_shared<RecordingResponder>();
    // The probe is shared by the cases, so only the difference tells whether this one ran the
    // body.
    int before = probe->runs;
    row.run(CommandCall{CommandContext(app, "main", "write_document"), c.args, r});
    auto a = r->peek();
    ASSERT_TRUE(a) << c.args;
    EXPECT_EQ(a->ok, c.ok) << c.args;
    EXPECT_EQ(a->value, c.value) << c.args;
    EXPECT_EQ(probe->runs - before, c.ok ? 1 : 0) << "the body runs only when every argument fits";
  }
}

TEST_F(DispatchTest, BodiesThatFailOrThrowAnswerWithAKind) {
  CommandRow fails = command("x_fails_cmd", CommandKind::Main,
                             [](const CommandContext&) -> Result<std::string> { return AppError::NotFound; });
  CommandRow throws = command("x_throws_cmd", CommandKind::Main,
                              [](const CommandContext&) -> Status { throw std::runtime_error("boom"); });
  // A body without a result still answers, with success and null, so that the caller is not left
  // waiting.
  CommandRow nothing = command("x_nothing", CommandKind::Main, [](const CommandContext&) {});
  for (auto& [row, ok, value] : std::vector<std::tuple<CommandRow*, bool, Json>>{
           {&fails, false, app_error_json(AppError::NotFound)},
           {&throws, false, app_error_json(AppError::Unknown)},
           {&nothing, true, nullptr}}) {
    auto r = std::make_shared<RecordingResponder>();
    row->run(CommandCall{CommandContext(app, "main", row->name), "{}", r});
    ASSERT_TRUE(r->peek());
    EXPECT_EQ(r->peek()->ok, ok);
    EXPECT_EQ(r->peek()->value, value);
    // Whether the body returns, fails or throws, the caller gets exactly one answer.
    EXPECT_EQ(r->answers(), 1);
  }
}

TEST_F(DispatchTest, BlockingRowsDecodeFirstAndAnswerFromTheirJob) {
  // These kinds differ in how the body is run, but the same three outcomes must look alike from
  // outside: a value, a throw turned into Unknown, and a decoding error.
  for (auto kind : {CommandKind::Gated, CommandKind::Pool, CommandKind::Task}) {
    CommandRow row = command(
        "x_blocking", kind,
        [](const CommandContext& ctx, uint32_t n) -> Result<std::string> {
          if (n == 0) throw std::runtime_error("job failed");
          // Uses the context inside the job, so the window label must still be readable there:
          // main and 7 give main7.
          return ctx.window_label() + std::to_string(n);
        },
        arg<uint32_t>("n"));
    auto ok = std::make_shared<RecordingResponder>();
    row.run(CommandCall{CommandContext(app, "main", "x_blocking"), R"({"n":7})", ok});
    // The answer may come from another thread, so peek() could be too early here.
    auto a = ok->wait();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->value, "main7");
    auto thrown = std::make_shared<RecordingResponder>();
    row.run(CommandCall{CommandContext(app, "main", "x_blocking"), R"({"n":0})", thrown});
    EXPECT_EQ(thrown->wait()->value, app_error_json(AppError::Unknown));
    auto bad = std::make_shared<RecordingResponder>();
    row.run(CommandCall{CommandContext(app, "main", "x_blocking"), R"({"n":-1})", bad});
    // A decoding failure is answered as plain text, unlike the error kinds that a failing body
    // produces.
    EXPECT_EQ(bad->wait()->value, "invalid args `n` for command `x_blocking`: invalid value: integer `-1`, expected u32");
  }
}

TEST_F(DispatchTest, AsyncCommandsAreHandledAtOnceAndAnsweredLater) {
  // The wrong type for section makes decoding fail, so the test sees the delayed answer without
  // the command's body running.
  auto d = call(app, "open_settings_window", R"({"section":5})");
  // True although the arguments are wrong: the name is known, and the error travels through the
  // responder.
  EXPECT_TRUE(d.handled);
  auto a = d.responder->wait();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->value, "invalid args `section` for command `open_settings_window`: invalid type: integer `5`, "
                      "expected a string");
  EXPECT_EQ(d.responder->answers(), 1);
}

}  // namespace
}  // namespace lq::shell
