/*
 * Checks the wrapper around Hunspell: building from affix and word list texts, checking,
 * suggesting, adding words and use from many threads. A build gives either a dictionary or an
 * error text, and the two helpers below unwrap it for the tests that need a working dictionary.
 * Some tests use the full built-in English list, others a tiny one where the effect of a single
 * flag is easy to see. Unusual input must be turned down before it can harm Hunspell or slip a
 * second entry into the word list.
 */
#include "spelling/hunspell_dictionary.h"

#include <gtest/gtest.h>

#include <thread>

#include "spelling/builtin_dictionary.h"
#include "spelling_fixtures.h"

namespace lq::spelling {
namespace {

// A failed build is reported with its text first. The unwrapping then throws, because the variant
// holds the string, so no test goes on with a null dictionary.
std::unique_ptr<HunspellDictionary> english() {
  auto built = HunspellDictionary::build(builtin_affix_text(), builtin_word_list_text());
  if (auto* e = std::get_if<std::string>(&built)) ADD_FAILURE() << *e;
  return std::move(std::get<0>(built));
}

// The extra lines are passed to the build as user words, next to the tiny word list.
std::unique_ptr<HunspellDictionary> tiny(const std::vector<std::string>& extra = {}) {
  auto built = HunspellDictionary::build(test::kTinyAffix, test::kTinyWords, extra);
  if (auto* e = std::get_if<std::string>(&built)) ADD_FAILURE() << *e;
  return std::move(std::get<0>(built));
}

TEST(BuiltinDictionary, IsTheEnglishWordListOfTheProgram) {
  EXPECT_EQ(builtin_word_list_text().size(), 551762u);
  // A Hunspell word list starts with its entry count on a line of its own, here 49568.
  EXPECT_EQ(builtin_word_list_text().substr(0, 6), "49568\n");
  EXPECT_EQ(builtin_word_list_text().back(), '\n');
  EXPECT_EQ(builtin_affix_text().substr(0, 10), "SET UTF-8\n");
}

TEST(HunspellDictionary, MisspellingsAreRejectedWithTheExpectedFirstSuggestion) {
  auto d = english();
  // Only the first suggestion is compared, so the order matters but the rest of the list may
  // change. "colour" is among the misspellings because the list is American English.
  struct Case {
    const char* wrong;
    const char* first;
  };
  const Case cases[] = {
      {"recieve", "receive"},         {"teh", "the"},
      {"definately", "definitely"},   {"seperate", "separate"},
      {"occured", "occurred"},        {"accomodate", "accommodate"},
      {"wierd", "weird"},             {"untill", "until"},
      {"beleive", "believe"},         {"goverment", "government"},
      {"enviroment", "environment"},  {"neccessary", "necessary"},
      {"tommorow", "tomorrow"},       {"calender", "calendar"},
      {"embarass", "embarrass"},      {"acheive", "achieve"},
      {"truely", "truly"},            {"arguement", "argument"},
      {"begining", "beginning"},      {"colour", "color"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(d->check(c.wrong)) << c.wrong;
    auto s = d->suggest(c.wrong);
    ASSERT_FALSE(s.empty()) << c.wrong;
    EXPECT_EQ(s[0], c.first) << c.wrong;
  }
}

TEST(HunspellDictionary, AcceptsCorrectEnglish) {
  auto d = english();
  // Both the straight and the curly apostrophe are accepted in "don't". Capitals are accepted on
  // an ordinary word, as in "HELLO", but a name keeps its capital, so "paris" is wrong.
  for (const char* w : {"the", "receive", "running", "Paris", "don't", "don’t", "hello", "World", "HELLO", "1st"})
    EXPECT_TRUE(d->check(w)) << w;
  for (const char* w : {"paris", "helo", "xqzt"}) EXPECT_FALSE(d->check(w)) << w;
}

TEST(HunspellDictionary, WordsOfAnyLengthOrScriptNeverReachHunspellUnsafely) {
  auto d = english();
  // One byte over the limit: such a word is reported as misspelled and gets no suggestions.
  std::string long_word(kMaxWordBytes + 1, 'a');
  EXPECT_FALSE(d->check(long_word));
  EXPECT_TRUE(d->suggest(long_word).empty());
  EXPECT_FALSE(d->check(std::string(5000, 'x')));
  // A word that holds NUL is misspelled even when its start is a word.
  EXPECT_FALSE(d->check(std::string("the\0zz", 6)));
  // The explicit length of 6 (three letters, the NUL and two more) is needed because a string
  // built from a plain literal would end at the NUL and become "the".
  EXPECT_TRUE(d->suggest(std::string("the\0zz", 6)).empty());
  EXPECT_FALSE(d->check("\xff\xfe"));
  EXPECT_FALSE(d->check("слово"));
  // The results of these calls are ignored on purpose; they only have to return. The last one uses
  // the longest word allowed.
  d->suggest("слово");
  d->suggest("日本語");
  d->suggest("🙂🙂🙂");
  d->suggest(std::string(kMaxWordBytes, 'e'));
}

TEST(HunspellDictionary, UserLinesFollowTheWordListSyntax) {
  // A user line may carry flags, so "baz/S" also allows "bazs". An escaped slash belongs to the
  // word, which makes the last line "odd/slash". The entry with a line break is dropped whole, so
  // neither "bad" nor "line" becomes a word.
  auto d = tiny({"baz/S", "qux", "bad\nline", "odd\\/slash"});
  for (const char* w : {"foo", "foos", "bar", "baz", "bazs", "qux", "odd/slash"}) EXPECT_TRUE(d->check(w)) << w;
  EXPECT_FALSE(d->check("bars"));
  EXPECT_FALSE(d->check("bad"));
  EXPECT_FALSE(d->check("line"));
}

TEST(HunspellDictionary, AddTakesOneLineAndNeverMore) {
  auto d = tiny();
  EXPECT_TRUE(d->add("zed/S"));
  EXPECT_TRUE(d->check("zeds"));
  EXPECT_TRUE(d->add("plain"));
  EXPECT_TRUE(d->check("plain"));
  // A refused text adds nothing at all, not even the part before the break. Otherwise "second/S"
  // could enter as a word of its own with a flag.
  EXPECT_FALSE(d->add("first\nsecond/S"));
  EXPECT_FALSE(d->add("first\rsecond"));
  EXPECT_FALSE(d->add(std::string("nul\0word", 8)));
  EXPECT_FALSE(d->add(""));
  for (const char* w : {"first", "second", "seconds", "nul", "word"}) EXPECT_FALSE(d->check(w)) << w;
}

TEST(HunspellDictionary, AddsWithFlagsBeyondHunspellsListLimit) {
  auto d = tiny();
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(d->add("w" + std::to_string(i) + "/S"));
  // The first word must keep its flag after 29 further adds, and the last word must be known too.
  EXPECT_TRUE(d->check("w0s"));
  EXPECT_TRUE(d->check("w29"));
}

TEST(HunspellDictionary, BrokenPairsAreDescribed) {
  struct Case {
    std::string aff, dic, error;
  };
  // Each error names the text at fault and, where one applies, a line counted from 1. Long flags
  // take two characters each, so "ABC" leaves one over. Numeric flags must fit 16 bits, which
  // 70000 does not. Alias 2 points past a table with one entry. An SFX header that promises 2
  // entries and gets 1 ends 1 short. In the last row \xC3 opens a two-byte sequence that "("
  // cannot finish.
  const Case cases[] = {
      {"SET UTF-8\n", "", "word list, the word list is empty"},
      {"SET UTF-8\n", "words\nfoo\n", "word list, line 1: missing or bad word count"},
      {"SET UTF-8\n", "0\nfoo\n", "word list, line 1: missing or bad word count"},
      {"FLAG long\n", "1\nfoo/ABC\n", "word list, line 2: odd number of characters in long flags \"ABC\""},
      {"FLAG num\n", "1\nfoo/1,x\n", "word list, line 2: bad numeric flags \"1,x\""},
      {"FLAG num\n", "1\nfoo/70000\n", "word list, line 2: bad numeric flags \"70000\""},
      {"AF 1\nAF S\n", "1\nfoo/2\n", "word list, line 2: bad flag vector alias \"2\""},
      {"FLAG short\n", "1\nfoo\n", "affix file, line 1: FLAG needs \"long\", \"num\" or \"UTF-8\""},
      {"SFX S Y 2\nSFX S 0 s .\n", "1\nfoo\n", "affix file, the text ends 1 SFX entries short"},
      {"SFX S Y x\n", "1\nfoo\n", "affix file, line 1: bad header of SFX S"},
      {"PFX A Y 1\nPFX B 0 re .\n", "1\nfoo\n", "affix file, line 2: expected 1 more PFX entries"},
      {"REP 2\nREP a b\n", "1\nfoo\n", "affix file, the text ends 1 REP entries short"},
      {"SET UTF-8\n\xC3(\n", "1\nfoo\n", "affix file, the affix text is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    auto built = HunspellDictionary::build(c.aff, c.dic);
    auto* e = std::get_if<std::string>(&built);
    // Must be fatal, since the next line dereferences the pointer.
    ASSERT_NE(e, nullptr) << c.error;
    EXPECT_EQ(*e, c.error);
  }
  // Well-formed variants of the same formats.
  for (auto [aff, dic] : {std::pair{"FLAG long\n", "1\nfoo/ABCD\n"}, {"FLAG num\n", "1\nfoo/1,65509\n"},
                          {"AF 1\nAF S\n", "1\nfoo/1\n"}, {"\xEF\xBB\xBFSET UTF-8\n", "\xEF\xBB\xBF" "1\r\nfoo\r\n"}})
    EXPECT_TRUE(std::holds_alternative<std::unique_ptr<HunspellDictionary>>(HunspellDictionary::build(aff, dic)))
        << aff << dic;
}

TEST(HunspellDictionary, ConcurrentCallsAreSerialised) {
  auto d = english();
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        // One of the three words is wrong, so any other count means that calls got in each other's
        // way. The words added by the first thread are not among the three and cannot change the
        // count.
        if (d->misspelled({"the", "recieve", "quick"}, {}).size() != 1) ++wrong;
        if (i % 50 == 0) d->suggest("seperate");
        if (t == 0) d->add("added" + std::to_string(i));
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_TRUE(d->check("added199"));
}

// Dictionaries made, given flagged words and dropped on several threads at
// once share Hunspell's global Unicode table; the sanitizer build reports a
// leaked or freed-in-use table if those steps race.
TEST(HunspellDictionary, DictionariesComeAndGoOnManyThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 25; ++i) {
        auto d = tiny();
        // A fatal assertion returns from the lambda only, so it ends this thread and leaves the
        // others running.
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->add("word" + std::to_string(t) + "x" + std::to_string(i) + "/S"));
        EXPECT_TRUE(d->check("foos"));
      }
    });
  }
  for (auto& th : threads) th.join();
}

}  // namespace
}  // namespace lq::spelling
