/*
 * Feeds byte strings to the UTF-8 helpers and compares trimming, validation and the replacement of
 * broken bytes with fixed results.
 */
#include "spelling/utf8_text.h"

#include <gtest/gtest.h>

namespace lq::spelling {
namespace {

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
  // The explicit length 3 keeps the NUL byte, at which a plain literal would end.
  for (std::string ok : {std::string(""), std::string("plain"), std::string("ñ€🙂"), std::string("a\0b", 3)}) EXPECT_TRUE(is_valid_utf8(ok)) << ok;
  for (std::string bad : {"\xff", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80"})
    EXPECT_FALSE(is_valid_utf8(bad));
  // The cut-off sequence E2 82 gives two replacement characters, one per byte.
  EXPECT_EQ(lossy_utf8("a\xff" "b\xC3\xA9\xE2\x82"), "a\uFFFDb\u00E9\uFFFD\uFFFD");
}

}  // namespace
}  // namespace lq::spelling
