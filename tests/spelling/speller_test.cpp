/*
 * Builds spellers from a temporary dictionaries folder and checks which words they accept, which
 * tag they report and when they fall back to the built-in English. The first tests call
 * build_speller_from directly; the later ones go through set_spell_language and
 * ensure_speller_loaded, which leave the result in the app's shared SpellState. After a fallback
 * the tag reads en_US, not the tag asked for, and that is how the tests tell the two outcomes
 * apart.
 */
#include "spelling/speller.h"

#include <gtest/gtest.h>

#include <thread>

#include "spelling_fixtures.h"

namespace lq::spelling {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(BuildSpeller, LoadsAnInstalledPairWithTheUserWords) {
  test::SpellingApp s;
  s.put("xx_TINY.aff", test::kTinyAffix);
  s.put("xx_TINY.dic", test::kTinyWords);
  // The tiny affix file defines flag S, so the user word zed/S gains zeds just as foo/S gains
  // foos. The entry with a line break must not bring in its second half as a word.
  auto sp = build_speller_from(s.folder(), "xx_TINY", {"zed/S", "bad\nline", "plain"});
  EXPECT_EQ(sp->tag, "xx_TINY");
  for (const char* w : {"foos", "zeds", "plain"}) EXPECT_TRUE(sp->dictionary->check(w)) << w;
  EXPECT_FALSE(sp->dictionary->check("the"));
  EXPECT_FALSE(sp->dictionary->check("line"));
  EXPECT_TRUE(sp->ignored.empty());
}

TEST(BuildSpeller, FallsBackToEnglishSilentlyForMissingFilesAndUnsafeTags) {
  test::SpellingApp s;
  s.put("en_US.aff", test::kTinyAffix);  // never read: English is built in
  s.put("en_US.dic", test::kTinyWords);
  s.put("pt BR.aff", test::kTinyAffix);
  s.put("pt BR.dic", test::kTinyWords);
  s.put("nodic.aff", test::kTinyAffix);
  // The files for pt BR are both on disk, so only the space in the tag can cause its fallback.
  // nodic has an affix file but no word list, and the last tag is 33 characters long.
  for (const char* tag : {"en_US", "de_DE", "pt BR", "nodic", "", "../dictionaries/pt BR",
                          "a12345678901234567890123456789012"}) {
    CaptureStderr();
    auto sp = build_speller_from(s.folder(), tag, {});
    EXPECT_EQ(GetCapturedStderr(), "") << tag;
    EXPECT_EQ(sp->tag, "en_US") << tag;
    // The English dictionary knows "the" but not "foos", and the tiny pair the reverse, so the two
    // checks together show which one was loaded.
    EXPECT_TRUE(sp->dictionary->check("the")) << tag;
    EXPECT_FALSE(sp->dictionary->check("foos")) << tag;
  }
}

TEST(BuildSpeller, KnowsTheProgramsOwnNameInEveryDictionary) {
  test::SpellingApp s;
  s.put("xx_TINY.aff", test::kTinyAffix);
  s.put("xx_TINY.dic", test::kTinyWords);
  for (const char* tag : {"en_US", "xx_TINY"}) {
    auto sp = build_speller_from(s.folder(), tag, {});
    EXPECT_EQ(sp->tag, tag);
    EXPECT_TRUE(sp->dictionary->check("LumenQuill")) << tag;
  }
}

TEST(BuildSpeller, LogsAPairThatDoesNotParseAndFallsBack) {
  test::SpellingApp s;
  s.put("xx.aff", test::kTinyAffix);
  s.put("xx.dic", "many\nfoo\n");
  CaptureStderr();
  auto sp = build_speller_from(s.folder(), "xx", {"zed"});
  EXPECT_EQ(GetCapturedStderr(),
            "[lumenquill] dictionary xx failed to parse: word list, line 1: missing or bad word count\n");
  EXPECT_EQ(sp->tag, "en_US");
  // The user's words are added to the fallback dictionary as well.
  EXPECT_TRUE(sp->dictionary->check("zed"));
}

TEST(SpellLanguage, KeepsTheLoadedSpellerForItsOwnTagAndReplacesItOtherwise) {
  test::SpellingApp s;
  s.put("xx.aff", test::kTinyAffix);
  s.put("xx.dic", test::kTinyWords);

  EXPECT_EQ(*set_spell_language(s.app, "en_US"), "en_US");
  s.state().speller->ignored.insert("qwz");
  // The raw address is kept to prove that the second call leaves the same object in place; a
  // rebuilt speller would also lose the ignored words.
  Speller* first = s.state().speller.get();
  EXPECT_EQ(*set_spell_language(s.app, "en_US"), "en_US");
  EXPECT_EQ(s.state().speller.get(), first);
  EXPECT_EQ(s.state().speller->ignored.count("qwz"), 1u);

  // An unavailable tag falls back, and every further call builds again.
  EXPECT_EQ(*set_spell_language(s.app, "de_DE"), "en_US");
  EXPECT_TRUE(s.state().speller->ignored.empty());
  s.state().speller->ignored.insert("qwz");
  EXPECT_EQ(*set_spell_language(s.app, "de_DE"), "en_US");
  EXPECT_TRUE(s.state().speller->ignored.empty());

  EXPECT_EQ(*set_spell_language(s.app, "xx"), "xx");
  EXPECT_EQ(s.loaded_tag(), "xx");
}

TEST(SpellLanguage, EnsureLoadsEnglishOnceAndNeverOverwritesAChoice) {
  test::SpellingApp s;
  s.put("xx.aff", test::kTinyAffix);
  s.put("xx.dic", test::kTinyWords);
  ASSERT_TRUE(ensure_speller_loaded(s.app).ok());
  EXPECT_EQ(s.loaded_tag(), "en_US");
  ASSERT_TRUE(set_spell_language(s.app, "xx").ok());
  ASSERT_TRUE(ensure_speller_loaded(s.app).ok());
  EXPECT_EQ(s.loaded_tag(), "xx");
}

TEST(SpellLanguage, FailsWithUnknownWithoutADataFolderAndKeepsTheSpeller) {
  test::SpellingApp s;
  s.app.set_app_data_dir(std::nullopt);
  EXPECT_EQ(ensure_speller_loaded(s.app).error(), AppError::Unknown);
  EXPECT_EQ(set_spell_language(s.app, "en_US").error(), AppError::Unknown);
  EXPECT_EQ(s.state().speller, nullptr);
}

TEST(SpellLanguage, RacingBuildsLeaveOneSpeller) {
  test::SpellingApp s;
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      // Threads 1 and 3 ensure, thread 0 asks for the unavailable zz and thread 2 for en_US. Each
      // route ends in English, so the expected tag does not depend on which thread finishes last.
      if (i % 2) ensure_speller_loaded(s.app);
      else set_spell_language(s.app, i ? "en_US" : "zz");
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(s.loaded_tag(), "en_US");
}

}  // namespace
}  // namespace lq::spelling
