/*
 * Checks the operations behind the spelling commands, called directly on an app with a temporary
 * data folder. A speller is loaded on first use and holds the current dictionary and the ignored
 * words, while added words also go to a JSON file from which later spellers are built. Many tests
 * therefore look twice: once at the live speller, and again after switching to another tag, which
 * forces a fresh build. A tag without installed files, such as "de_DE" or "zz" here, still gives a
 * working English speller.
 */
#include "spelling/spell_operations.h"

#include <gtest/gtest.h>

#include <thread>

#include "spelling_fixtures.h"

namespace lq::spelling {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using Words = std::vector<std::string>;

std::string user_file(test::SpellingApp& s) { return s.folder() + "/user-dictionary.json"; }

TEST(SpellCheck, ReportsMisspelledWordsInOrderWithRepeats) {
  test::SpellingApp s;
  // Even an empty list loads the speller, as the next line shows.
  EXPECT_EQ(*check_words(s.app, {}), Words{});
  EXPECT_EQ(s.loaded_tag(), "en_US");  // loaded on first use
  EXPECT_EQ(*check_words(s.app, {"teh", "cat", "recieve", "teh", "dog"}), (Words{"teh", "recieve", "teh"}));
  std::string long_word(361, 'a');
  // Both long words are reported, since a run of 360 letters is no English word either;
  // suggestions are asked for the longer one and come back empty.
  EXPECT_EQ(*check_words(s.app, {long_word, std::string(360, 'a')}), (Words{long_word, std::string(360, 'a')}));
  EXPECT_TRUE(suggest_words(s.app, long_word)->empty());
  EXPECT_EQ(suggest_words(s.app, "recieve")->front(), "receive");
}

TEST(SpellCheck, IgnoredWordsLastAsLongAsTheirSpeller) {
  test::SpellingApp s;
  ASSERT_TRUE(ignore_word(s.app, "Teh").ok());  // before any language was chosen
  EXPECT_EQ(s.loaded_tag(), "en_US");
  // Ignoring is case-sensitive: "Teh" is skipped while "teh" is still reported.
  EXPECT_EQ(*check_words(s.app, {"Teh", "teh"}), Words{"teh"});
  // Ignoring plays no part in suggestions.
  EXPECT_FALSE(suggest_words(s.app, "Teh")->empty());
  // Choosing the tag already in use keeps the speller and its ignored words. The change to "de_DE"
  // below replaces it, and "Teh" is reported again.
  ASSERT_TRUE(set_spell_language(s.app, "en_US").ok());
  EXPECT_EQ(*check_words(s.app, {"Teh"}), Words{});
  ASSERT_TRUE(set_spell_language(s.app, "de_DE").ok());
  EXPECT_EQ(*check_words(s.app, {"Teh"}), Words{"Teh"});
  // Checking, ignoring and switching languages leave the disk alone; the folder is not created for
  // them.
  EXPECT_FALSE(std::filesystem::exists(s.folder()));
}

TEST(SpellAddWord, StoresTheTrimmedWordAndAddsTheGivenTextLive) {
  test::SpellingApp s;
  ASSERT_TRUE(add_user_word(s.app, "  Zorblax\t").ok());  // first run: folder and file created
  EXPECT_EQ(test::slurp(user_file(s)), "{\n  \"words\": [\n    \"Zorblax\"\n  ]\n}");
  // A fresh build reads the trimmed word from the file.
  ASSERT_TRUE(set_spell_language(s.app, "de_DE").ok());
  EXPECT_EQ(*check_words(s.app, {"Zorblax"}), Words{});
  ASSERT_TRUE(add_user_word(s.app, "Quorblat").ok());
  EXPECT_EQ(*check_words(s.app, {"Quorblat"}), Words{});  // live at once

  for (const char* w : {"B", "apple", "A", "C"}) ASSERT_TRUE(add_user_word(s.app, w).ok());
  // The file is kept sorted by byte, so capitals come first and "apple" ends up after "Zorblax".
  EXPECT_EQ(test::slurp(user_file(s)),
            "{\n  \"words\": [\n    \"A\",\n    \"B\",\n    \"C\",\n    \"Quorblat\",\n    \"Zorblax\",\n    \"apple\"\n  ]\n}");
}

TEST(SpellAddWord, WritesNothingForAKnownOrBlankWordButStillAddsLive) {
  test::SpellingApp s;
  s.put("user-dictionary.json", "{\"words\":[\"qwzzy\",\"qwzzy\"]}");
  ASSERT_TRUE(add_user_word(s.app, "qwzzy").ok());
  ASSERT_TRUE(add_user_word(s.app, "   ").ok());
  // The compact text and the duplicate are both still there, which shows that the file was not
  // rewritten.
  EXPECT_EQ(test::slurp(user_file(s)), "{\"words\":[\"qwzzy\",\"qwzzy\"]}");
  // The dictionary was built with the list and the word added again.
  EXPECT_EQ(*check_words(s.app, {"qwzzy"}), Words{});
}

TEST(SpellAddWord, AWordWithALineBreakStaysOneEntry) {
  test::SpellingApp s;
  ASSERT_TRUE(add_user_word(s.app, "flurb\nglorp/S").ok());
  // The length of 9 counts the NUL between the two four-letter halves.
  ASSERT_TRUE(add_user_word(s.app, std::string("snib\0snab", 9)).ok());
  EXPECT_EQ(test::slurp(user_file(s)),
            "{\n  \"words\": [\n    \"flurb\\nglorp/S\",\n    \"snib\\u0000snab\"\n  ]\n}");
  // The first round asks the live speller and the second one built from the file. The whole text
  // is stored as one entry, yet none of its pieces may become a word in either.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(*check_words(s.app, {"flurb", "glorp", "glorps", "snib", "snab"}),
              (Words{"flurb", "glorp", "glorps", "snib", "snab"}));
    ASSERT_TRUE(set_spell_language(s.app, "zz").ok());  // a fresh build from the file
  }
}

TEST(SpellAddWord, AFailedSaveLeavesTheSpellerAlone) {
  test::SpellingApp s;
  // Loading first makes sure that the failure below comes from saving the word and not from
  // building the speller.
  ASSERT_TRUE(ensure_speller_loaded(s.app).ok());
  s.dir.put("data/dictionaries", "a file where the folder should be");
  CaptureStderr();
  auto r = add_user_word(s.app, "qwzzy");
  GetCapturedStderr();
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error(), AppError::Unknown);
  // The word is still unknown, so saving has to come before the live add. The other order would
  // accept a word that is gone after the next start.
  EXPECT_EQ(*check_words(s.app, {"qwzzy"}), Words{"qwzzy"});
}

TEST(SpellAddWord, ADamagedListIsSetAsideAndReplacedByTheNewWord) {
  test::SpellingApp s;
  s.put("user-dictionary.json", "{\"words\":");
  CaptureStderr();
  ASSERT_TRUE(add_user_word(s.app, "qwzzy").ok());
  EXPECT_NE(GetCapturedStderr().find("corrupt store at"), std::string::npos);
  EXPECT_EQ(test::slurp(user_file(s)), "{\n  \"words\": [\n    \"qwzzy\"\n  ]\n}");
  // Two files: the new list and the damaged one under another name, so the user's old data is not
  // lost.
  EXPECT_EQ(s.dir.names("data/dictionaries").size(), 2u);
}

TEST(SpellCommands, OverlappingCallsKeepEveryWordAndAnswerConsistently) {
  test::SpellingApp s;
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        auto r = check_words(s.app, {"the", "recieve"});
        // Holds whichever speller answers, because "zz" has no files and falls back to English
        // just like "en_US".
        if (!r.ok() || *r != Words{"recieve"}) ++wrong;
        if (t == 0) add_user_word(s.app, "zq" + std::to_string(i));
        if (t == 1) ignore_word(s.app, "xq" + std::to_string(i));
        if (t == 2 && i % 10 == 0) set_spell_language(s.app, i ? "en_US" : "zz");
        if (t == 3) suggest_words(s.app, "seperate");
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
  // All 20 words come from one thread, but the other threads replace the speller and its ignored
  // words meanwhile. A lost update would leave fewer entries.
  EXPECT_EQ(load_user_dictionary(user_file(s)).words.size(), 20u);
  ASSERT_TRUE(set_spell_language(s.app, "zz").ok());  // a fresh build knows every added word
  EXPECT_EQ(*check_words(s.app, {"zq0", "zq19"}), Words{});
}

TEST(SpellCommands, FailWithUnknownWithoutADataFolder) {
  test::SpellingApp s;
  s.app.set_app_data_dir(std::nullopt);
  EXPECT_EQ(check_words(s.app, {"a"}).error(), AppError::Unknown);
  EXPECT_EQ(suggest_words(s.app, "a").error(), AppError::Unknown);
  EXPECT_EQ(add_user_word(s.app, "a").error(), AppError::Unknown);
  EXPECT_EQ(ignore_word(s.app, "a").error(), AppError::Unknown);
  EXPECT_EQ(available_languages(s.app).error(), AppError::Unknown);
  EXPECT_EQ(ensure_dictionaries_folder(s.app).error(), AppError::Unknown);
}

TEST(SpellLanguages, ListsInstalledPairsAtOnce) {
  test::SpellingApp s;
  ASSERT_EQ(available_languages(s.app)->size(), 1u);
  s.put("xx_TINY.aff", test::kTinyAffix);
  s.put("xx_TINY.dic", test::kTinyWords);
  // The pair shows up without a restart, so the folder is read again on each call. The built-in
  // entry comes first, which puts the new one at index 1.
  auto list = *available_languages(s.app);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(dictionary_info_json(list[1]).dump(), R"({"tag":"xx_TINY","bundled":false})");
  EXPECT_EQ(*set_spell_language(s.app, "xx_TINY"), "xx_TINY");
  // "the" is misspelled now, because the tiny word list has replaced the English one.
  EXPECT_EQ(*check_words(s.app, {"foos", "the"}), Words{"the"});
}

TEST(DictionariesFolderCommand, CreatesTheFolderAndRepliesItsPath) {
  test::SpellingApp s;
  EXPECT_EQ(*ensure_dictionaries_folder(s.app), s.folder());
  EXPECT_TRUE(std::filesystem::is_directory(s.folder()));
  // Asking again when the folder already exists succeeds with the same path.
  EXPECT_EQ(*ensure_dictionaries_folder(s.app), s.folder());

  s.dir.put("blocked", "a file");
  // The data folder is now a plain file, so no folder can be created beneath it.
  s.app.set_app_data_dir(std::filesystem::path(s.dir / "blocked"));
  CaptureStderr();
  auto r = ensure_dictionaries_folder(s.app);
  EXPECT_EQ(GetCapturedStderr().rfind("[lumenquill] io error: ", 0), 0u);
  EXPECT_EQ(r.error(), AppError::ReadFailed);
}

}  // namespace
}  // namespace lq::spelling
