/*
 * Covers how the user's words are written as JSON, read back and kept in order. Saving writes an
 * indented object; loading takes that object or an array holding just the word list, and renames a
 * file it cannot accept while returning no words. insert_word_sorted works on the vector alone and
 * touches no file.
 */
#include "spelling/user_dictionary.h"

#include <gtest/gtest.h>

#include "spelling_fixtures.h"

namespace lq::spelling {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(UserDictionary, IsWrittenInTheStoredLayout) {
  test::TempDir dir;
  std::string file = dir / "dictionaries/user-dictionary.json";
  ASSERT_TRUE(save_user_dictionary(file, {{"Zebra", "apple", "quote\"d\n"}}).ok());
  // Words are written in the order given, with quotes and line breaks escaped and no line break
  // after the closing brace.
  EXPECT_EQ(test::slurp(file), "{\n  \"words\": [\n    \"Zebra\",\n    \"apple\",\n    \"quote\\\"d\\n\"\n  ]\n}");
  ASSERT_TRUE(save_user_dictionary(file, {}).ok());
  EXPECT_EQ(test::slurp(file), "{\n  \"words\": []\n}");
  EXPECT_EQ(load_user_dictionary(file).words.size(), 0u);
}

TEST(UserDictionary, ReadsObjectsAndTheOneElementArray) {
  test::TempDir dir;
  const std::pair<std::string, std::vector<std::string>> good[] = {
      {R"({"words":["one"],"other":{"x":[1]}})", {"one"}},
      {" [[\"b\",\"a\",\"a\"]] \r\n\t", {"b", "a", "a"}},
      {R"({"words":[]})", {}},
  };
  for (auto& [text, words] : good) {
    std::string file = dir.put("ok.json", text);
    CaptureStderr();
    // Loading neither sorts nor removes duplicates: b, a, a comes back unchanged.
    EXPECT_EQ(load_user_dictionary(file).words, words) << text;
    EXPECT_EQ(GetCapturedStderr(), "") << text;
    EXPECT_TRUE(std::filesystem::exists(file)) << text;
  }
}

TEST(UserDictionary, SetsADamagedFileAsideAndStartsEmpty) {
  // The second text of each pair is a fragment that the log line must contain.
  const std::pair<std::string, std::string> bad[] = {
      {R"({"other":1})", "missing field `words`"},
      {R"({"words":["a"],"words":["b"]})", ""},
      {R"({"words":["a",1]})", "field `words`"},
      {R"({"words":"a"})", "field `words`"},
      {R"([["a"],["b"]])", "invalid length 2, expected struct UserDictionary with 1 element"},
      {R"([])", "invalid length 0, expected struct UserDictionary with 1 element"},
      {R"("words")", "expected struct UserDictionary"},
      {"", ""},
      {"\xEF\xBB\xBF{\"words\":[]}", ""},
      {R"({"words":[]} x)", ""},
  };
  for (auto& [text, error] : bad) {
    // A fresh folder for each case lets the check below count exactly one entry, which proves that
    // the file was renamed and not copied.
    test::TempDir dir;
    std::string file = dir.put("dictionaries/user-dictionary.json", text);
    CaptureStderr();
    EXPECT_TRUE(load_user_dictionary(file).words.empty()) << text;
    std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("[lumenquill] corrupt store at \"" + file + "\", resetting to defaults: "), std::string::npos)
        << log;
    EXPECT_NE(log.find(error), std::string::npos) << log;
    auto names = dir.names("dictionaries");
    ASSERT_EQ(names.size(), 1u) << text;
    EXPECT_EQ(names.begin()->rfind("user-dictionary.corrupt-", 0), 0u) << *names.begin();
  }
}

TEST(UserDictionary, InsertKeepsBytewiseOrderTrimmedAndOnce) {
  std::vector<std::string> words;
  EXPECT_TRUE(insert_word_sorted(words, "B"));
  EXPECT_TRUE(insert_word_sorted(words, "A"));
  EXPECT_TRUE(insert_word_sorted(words, "C"));
  EXPECT_TRUE(insert_word_sorted(words, "apple"));
  EXPECT_TRUE(insert_word_sorted(words, "Zebra"));
  // The no-break space is trimmed along with the ASCII white space, so "spaced" is stored.
  EXPECT_TRUE(insert_word_sorted(words, " \u00A0spaced\t\n"));
  EXPECT_FALSE(insert_word_sorted(words, "apple"));
  // Duplicates are looked for after trimming, and a word that trims to nothing is refused.
  EXPECT_FALSE(insert_word_sorted(words, " apple "));
  EXPECT_FALSE(insert_word_sorted(words, " \u3000 "));
  EXPECT_FALSE(insert_word_sorted(words, ""));
  // Zebra comes before apple because Z (0x5A) is a smaller byte than a (0x61).
  EXPECT_EQ(words, (std::vector<std::string>{"A", "B", "C", "Zebra", "apple", "spaced"}));

  // An unsorted list is sorted as a whole on insertion, but duplicates already in it stay.
  std::vector<std::string> hand_edited{"b", "a", "a"};
  EXPECT_TRUE(insert_word_sorted(hand_edited, "c"));
  EXPECT_EQ(hand_edited, (std::vector<std::string>{"a", "a", "b", "c"}));
}

}  // namespace
}  // namespace lq::spelling
