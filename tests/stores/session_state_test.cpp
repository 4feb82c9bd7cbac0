/*
 * Checks the saved session: the open paths and the active one, as JSON text, after pruning, and
 * through load and save. Saving stores what it is given; loading drops paths that are gone, picks
 * another active path where needed, and writes the file back only if something changed. A missing
 * or damaged store loads as the empty session.
 */
#include "stores/session_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "stores/store_test_app.h"

using lq::Json;
using lq::stores::SessionState;
using lq::test::capture_stderr;

namespace {

struct SessionTest : ::testing::Test {
  lq::test::StoreTestApp t;
  std::string text_of(const SessionState& s) {
    return *lq::write_json_text(lq::stores::session_state_to_json(s), lq::JsonLayout::Pretty);
  }
  void store(const SessionState& s) { t.put("session.json", text_of(s)); }
  // The number stands in for "was the file replaced": a save by rename changes it. The struct
  // starts zeroed, so a missing file gives 0.
  ino_t inode() {
    struct stat st {};
    stat(t.file("session.json").c_str(), &st);
    return st.st_ino;
  }
};

}  // namespace

TEST_F(SessionTest, StoredTextAlwaysHasBothKeys) {
  EXPECT_EQ(text_of({}), "{\n  \"openPaths\": [],\n  \"activePath\": null\n}");
  // The same path may be open twice, and both copies are written.
  EXPECT_EQ(text_of({{"/a.md", "/a.md"}, "/a.md"}),
            "{\n  \"openPaths\": [\n    \"/a.md\",\n    \"/a.md\"\n  ],\n  \"activePath\": \"/a.md\"\n}");
}

TEST_F(SessionTest, ReadingRules) {
  struct Case {
    Json value;
    bool ok;
  };
  // Either key may be missing, but only activePath may be null. The array form goes by position
  // and may be short or even empty, yet a third element is refused.
  const Case cases[] = {
      {Json::object(), true},
      {Json::object({{"openPaths", Json::array({"/a"})}}), true},
      {Json::object({{"activePath", nullptr}, {"x", 1}}), true},
      {Json::array(), true},
      {Json::array({Json::array({"/a"}), "/a"}), true},
      {Json::array({Json::array(), nullptr, 1}), false},
      {Json::object({{"openPaths", nullptr}}), false},
      {Json::object({{"openPaths", Json::array({1})}}), false},
      {Json::object({{"activePath", 1}}), false},
      {Json("x"), false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(lq::stores::session_state_from_json(c.value, error).has_value(), c.ok) << c.value;
  }
}

TEST_F(SessionTest, PruneRules) {
  const std::string a = t.dir.put("a.md", "x");
  const std::string b = t.dir.put("b.md", "x");
  const std::string dir = t.dir.mkdir("folder");
  const std::string gone = t.dir / "gone.md";
  // A link to itself: whether anything is there cannot be told (even as root).
  const std::string loop = t.dir / "loop.md";
  // Looking up the link fails with too many levels of symbolic links instead of "not found", so
  // pruning has to keep the path.
  ASSERT_EQ(symlink("loop.md", loop.c_str()), 0);
  struct Case {
    SessionState in;
    SessionState out;
    bool changed;
  };
  // The active path stays while it is among the open ones; otherwise the last remaining path takes
  // over, or none if the list is empty. With {a, b, gone} and gone active, gone is dropped and b
  // becomes active. An active path that was unset stays unset, and duplicates are not merged.
  const Case cases[] = {
      {{{a, b}, b}, {{a, b}, b}, false},
      {{{a, b}, std::nullopt}, {{a, b}, std::nullopt}, false},
      {{{a, dir}, dir}, {{a, dir}, dir}, false},
      {{{a, gone, b}, a}, {{a, b}, a}, true},
      {{{a, b, gone}, gone}, {{a, b}, b}, true},
      {{{gone}, gone}, {{}, std::nullopt}, true},
      {{{gone}, std::nullopt}, {{}, std::nullopt}, true},
      {{{a, b}, "/elsewhere.md"}, {{a, b}, b}, true},
      {{{}, "/x.md"}, {{}, std::nullopt}, true},
      {{{a, a}, a}, {{a, a}, a}, false},
      {{{a, loop}, loop}, {{a, loop}, loop}, false},
  };
  for (const Case& c : cases) {
    // Pruning works in place and returns whether it changed anything, so each case runs on a copy.
    SessionState s = c.in;
    EXPECT_EQ(lq::stores::prune_session_state(s), c.changed);
    EXPECT_EQ(s, c.out);
  }
}

TEST_F(SessionTest, LoadRewritesOnlyWhenPruningChangedSomething) {
  const std::string a = t.dir.put("a.md", "x");
  store({{a}, a});
  const ino_t before = inode();
  auto same = lq::stores::load_session_state(t.app);
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(*same, (SessionState{{a}, a}));
  EXPECT_EQ(inode(), before);

  // Both the list and the active path need repair here, and the file must end up with the repaired
  // session.
  store({{a, t.dir / "gone.md"}, t.dir / "gone.md"});
  auto pruned = lq::stores::load_session_state(t.app);
  ASSERT_TRUE(pruned.ok());
  EXPECT_EQ(*pruned, (SessionState{{a}, a}));
  EXPECT_EQ(t.text("session.json"), text_of({{a}, a}));
}

TEST_F(SessionTest, SaveStoresExactlyWhatWasSent) {
  // Missing files, duplicates and an active path that is not open are all stored untouched; the
  // repair is left to the next load.
  SessionState s{{"/x.md", "/x.md", "/missing.md"}, "/not-open.md"};
  ASSERT_TRUE(lq::stores::save_session_state(t.app, s).ok());
  EXPECT_EQ(t.text("session.json"), text_of(s));
}

TEST_F(SessionTest, MissingOrDamagedStoresGiveTheEmptySessionAndWriteNothing) {
  auto none = lq::stores::load_session_state(t.app);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(*none, SessionState{});
  EXPECT_TRUE(t.names().empty());

  // A number among the paths spoils the whole store: it is reported, moved away, and no new file
  // takes its place.
  t.put("session.json", "{\"openPaths\":[1]}");
  std::string log = capture_stderr([&] { EXPECT_EQ(*lq::stores::load_session_state(t.app), SessionState{}); });
  EXPECT_NE(log.find("corrupt store at"), std::string::npos);
  EXPECT_FALSE(t.exists("session.json"));

  // The absent activePath reads as unset, but the load does not write the key into the file, since
  // nothing was pruned.
  t.put("session.json", "{\"openPaths\":[]}");
  EXPECT_EQ(*lq::stores::load_session_state(t.app), SessionState{});
  EXPECT_EQ(t.text("session.json"), "{\"openPaths\":[]}");
}

TEST_F(SessionTest, NoAppDataFolderIsUnknown) {
  t.app.set_app_data_dir(std::nullopt);
  EXPECT_EQ(lq::stores::load_session_state(t.app).error(), lq::AppError::Unknown);
  EXPECT_EQ(lq::stores::save_session_state(t.app, {}).error(), lq::AppError::Unknown);
}
