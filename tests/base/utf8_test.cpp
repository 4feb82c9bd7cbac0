/*
 * Tests strict UTF-8 decoding, validation, repair and white-space trimming. Decoding comes first,
 * one sequence at a given offset, with the length of the ill-formed part when it fails. The repair
 * tests then show how many replacement characters the same kinds of damage give under three
 * policies.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace lq {
namespace {

TEST(Utf8Decoder, DecodesOneSequenceOrTheIllFormedSubpart) {
  struct Case {
    std::string_view text;
    size_t at;
    size_t length;
    char32_t code_point;
    // Exactly one of length and bad_length is nonzero in each row: a good sequence gives its byte
    // count, an ill-formed one the bytes to skip. E2 82 gives 2, as both bytes could begin a valid
    // character, but ED A0 80 gives 1, since A0 can't follow ED.
    size_t bad_length;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"a", 0, 1, U'a', 0},
           {std::string_view("\0", 1), 0, 1, 0, 0},
           {"x\xC3\xA9", 1, 2, 0xE9, 0},
           {"\xE2\x82\xAC", 0, 3, 0x20AC, 0},
           {"\xEF\xBF\xBF", 0, 3, 0xFFFF, 0},
           {"\xF0\x9F\x98\x80", 0, 4, 0x1F600, 0},
           {"\xF4\x8F\xBF\xBF", 0, 4, 0x10FFFF, 0},
           {"\x80", 0, 0, 0, 1},              // stray continuation byte
           {"\xC1\xBF", 0, 0, 0, 1},          // overlong two-byte lead
           {"\xE0\x9F\xBF", 0, 0, 0, 1},      // overlong three-byte
           {"\xED\xA0\x80", 0, 0, 0, 1},      // surrogate
           {"\xF0\x8F\xBF\xBF", 0, 0, 0, 1},  // overlong four-byte
           {"\xF4\x90\x80\x80", 0, 0, 0, 1},  // above U+10FFFF
           {"\xF5\x80\x80\x80", 0, 0, 0, 1},
           {"\xE2\x82", 0, 0, 0, 2},          // cut off at the end
           {"\xF0\x9F\x98x", 0, 0, 0, 3},
       }) {
    const Utf8Sequence s = decode_utf8(c.text, c.at);
    EXPECT_EQ(s.length, c.length) << c.text;
    EXPECT_EQ(s.code_point, c.code_point) << c.text;
    EXPECT_EQ(s.bad_length, c.bad_length) << c.text;
  }
}

TEST(Utf8Decoder, EachRepairReplacesItsOwnSpanOfBadBytes) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string_view text;
    // Expected output under the three policies. For E2 82 before "x", maximal gives one mark for
    // the cut-off prefix, each_byte two, and lead_and_continuations one. For ED A0 80 they give
    // three, three and one, because only the last policy takes in continuation bytes that can't
    // belong to the lead.
    std::string maximal, each_byte, lead_and_continuations;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"ok \xC3\xA9 \xF0\x9F\x98\x80", "ok \xC3\xA9 \xF0\x9F\x98\x80", "ok \xC3\xA9 \xF0\x9F\x98\x80",
            "ok \xC3\xA9 \xF0\x9F\x98\x80"},
           {"\xE2\x82x", r + "x", r + r + "x", r + "x"},
           {"\x80\x80z", r + r + "z", r + r + "z", r + "z"},
           {"\xED\xA0\x80", r + r + r, r + r + r, r},
           {"\xFF\xC3\xA9", r + "\xC3\xA9", r + "\xC3\xA9", r + "\xC3\xA9"},
           {"\xE2\x82\xE2\x82\xAC", r + "\xE2\x82\xAC", r + r + "\xE2\x82\xAC", r + "\xE2\x82\xAC"},
       }) {
    EXPECT_EQ(to_valid_utf8(c.text, Utf8Repair::MaximalSubpart), c.maximal) << c.text;
    EXPECT_EQ(to_valid_utf8(c.text, Utf8Repair::EachByte), c.each_byte) << c.text;
    EXPECT_EQ(to_valid_utf8(c.text, Utf8Repair::LeadAndContinuations), c.lead_and_continuations) << c.text;
  }
}

TEST(Utf8Decoder, ValidatesPastLongAsciiRuns) {
  const std::string ascii(37, 'a');
  // The 37 letters put the two-byte character at an offset that is no multiple of 4, 8 or 16, so a
  // check that skips ASCII in blocks has to stop inside one.
  EXPECT_TRUE(is_valid_utf8(ascii + "\xC3\xA9" + ascii));
  EXPECT_FALSE(is_valid_utf8(ascii + "\xC3" + ascii));
  EXPECT_FALSE(is_valid_utf8(ascii + ascii + "\xE2\x82"));
}

TEST(Utf8Text, TrimsUnicodeWhiteSpaceOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"  word\t\n", "word"},
      {"\u00A0\u2003word\u3000\u2029", "word"},
      {"two words", "two words"},
      {" \r\n ", ""},
      {"\u200Bword", "\u200Bword"},  // zero-width space is not White_Space
      {"word\xC2", "word\xC2"},       // a broken sequence is text
      {"\xA0word", "\xA0word"},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(trim_white_space(in), out) << in;
}

TEST(Utf8Text, ValidatesUtf8) {
  for (std::string ok : {std::string(""), std::string("plain"), std::string("ñ€🙂"), std::string("a\0b", 3)}) EXPECT_TRUE(is_valid_utf8(ok)) << ok;
  for (std::string bad : {"\xff", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80"})
    EXPECT_FALSE(is_valid_utf8(bad));
  // The literal is split after \xff because "b" is a hex digit and would join the escape.
  EXPECT_EQ(to_valid_utf8("a\xff" "b\xC3\xA9\xE2\x82", Utf8Repair::EachByte), "a\uFFFDb\u00E9\uFFFD\uFFFD");
}

}  // namespace
}  // namespace lq
