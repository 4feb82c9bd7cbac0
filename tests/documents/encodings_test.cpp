#include "documents/encodings.h"

#include <gtest/gtest.h>

using lq::documents::Encoding;
using lq::Json;

namespace {
std::string b(std::initializer_list<int> bytes) {
  std::string s;
  for (int x : bytes) s.push_back(static_cast<char>(x));
  return s;
}
}  // namespace

TEST(Encodings, DecodeChoosesByMarkAndRefusesStrictly) {
  struct Case {
    std::string bytes;
    std::optional<Encoding> encoding;  // nullopt: refused
    std::string text;
  } cases[] = {
      {"", Encoding::Utf8, ""},
      {"a", Encoding::Utf8, "a"},
      {"a\r\nb\0c", Encoding::Utf8, "a\r\nb\0c"},
      {b({0xEF, 0xBB, 0xBF}), Encoding::Utf8Bom, ""},
      {b({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF, 'x'}), Encoding::Utf8Bom, b({0xEF, 0xBB, 0xBF, 'x'})},
      {b({0xFF, 0xFE}), Encoding::Utf16Le, ""},
      {b({0xFF, 0xFE, 'A', 0, 0xE9, 0}), Encoding::Utf16Le, "A\xC3\xA9"},
      {b({0xFE, 0xFF, 0, 'A', 0xD8, 0x3D, 0xDE, 0x00}), Encoding::Utf16Be, "A\xF0\x9F\x98\x80"},
      {b({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), Encoding::Utf16Le, "\xF0\x9F\x98\x80"},
      {b({0xFF, 0xFE, 0xFF, 0xFE}), Encoding::Utf16Le, "\xEF\xBB\xBF"},
      {b({0xF4, 0x8F, 0xBF, 0xBF}), Encoding::Utf8, "\xF4\x8F\xBF\xBF"},
      // refused
      {b({0xFF, 0xFE, 0, 0}), std::nullopt, ""},
      {b({0xFF, 0xFE, 0, 0, 'A', 0, 0, 0}), std::nullopt, ""},
      {b({0, 0, 0xFE, 0xFF}), std::nullopt, ""},
      {b({0xFF, 0xFE, 'A'}), std::nullopt, ""},
      {b({0xEF, 0xBB}), std::nullopt, ""},
      {b({0xFF}), std::nullopt, ""},
      {b({0xFF, 0xFE, 0x00, 0xD8}), std::nullopt, ""},              // lone high surrogate at the end
      {b({0xFF, 0xFE, 0x00, 0xD8, 'A', 0}), std::nullopt, ""},      // high then not low
      {b({0xFE, 0xFF, 0xDC, 0x00, 0, 'A'}), std::nullopt, ""},      // lone low surrogate
      {b({'c', 'a', 'f', 0xE9, 's'}), std::nullopt, ""},            // a code-page byte
      {b({0xC0, 0xAF}), std::nullopt, ""},                          // overlong
      {b({0xE0, 0x80, 0xAF}), std::nullopt, ""},                    // overlong
      {b({0xF0, 0x80, 0x80, 0xAF}), std::nullopt, ""},              // overlong
      {b({0xED, 0xA0, 0x80}), std::nullopt, ""},                    // encoded surrogate
      {b({0xF4, 0x90, 0x80, 0x80}), std::nullopt, ""},              // above U+10FFFF
      {b({0xF5, 0x80, 0x80, 0x80}), std::nullopt, ""},
      {b({'a', 0xE2, 0x82}), std::nullopt, ""},                     // cut off at the end
      {b({0xEF, 0xBB, 0xBF, 0x80}), std::nullopt, ""},              // bad byte after the mark
      {std::string(100, 'a') + b({0x80}) + std::string(20, 'a'), std::nullopt, ""},
  };
  for (const Case& c : cases) {
    auto d = lq::documents::decode_document(c.bytes);
    ASSERT_EQ(d.has_value(), c.encoding.has_value()) << testing::PrintToString(c.bytes);
    if (!d) continue;
    EXPECT_EQ(d->encoding, *c.encoding) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d->text, c.text) << testing::PrintToString(c.bytes);
  }
}

TEST(Encodings, ALoneHighSurrogateAtTheVeryEndIsRefusedWithoutReadingPastTheText) {
  // The text fills its heap block exactly (a string built at its length has
  // no room to spare), so a look at the unit after the last one reads outside
  // the block, which the sanitizer build reports.
  for (size_t units : {8u, 15u, 16u, 31u, 32u, 63u, 500u}) {
    for (bool little_endian : {true, false}) {
      std::string bytes = little_endian ? b({0xFF, 0xFE}) : b({0xFE, 0xFF});
      for (size_t i = 0; i + 1 < units; ++i) bytes += little_endian ? b({'a', 0}) : b({0, 'a'});
      bytes += little_endian ? b({0x3D, 0xD8}) : b({0xD8, 0x3D});  // U+D83D, with nothing after it
      std::string exact(bytes.data(), bytes.size());
      ASSERT_EQ(exact.capacity(), exact.size());
      EXPECT_EQ(lq::documents::decode_document(std::move(exact)), std::nullopt) << units << (little_endian ? " LE" : " BE");
    }
  }
}

TEST(Encodings, EncodeWritesMarksAndUnits) {
  EXPECT_EQ(lq::documents::encode_document("A", Encoding::Utf16Le), b({0xFF, 0xFE, 0x41, 0}));
  EXPECT_EQ(lq::documents::encode_document("A", Encoding::Utf16Be), b({0xFE, 0xFF, 0, 0x41}));
  EXPECT_EQ(lq::documents::encode_document("A", Encoding::Utf8Bom), b({0xEF, 0xBB, 0xBF, 0x41}));
  EXPECT_EQ(lq::documents::encode_document("", Encoding::Utf8), "");
  EXPECT_EQ(lq::documents::encode_document("", Encoding::Utf8Bom).size(), 3u);
  EXPECT_EQ(lq::documents::encode_document("\xF0\x9F\x98\x80", Encoding::Utf16Le), b({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}));
  EXPECT_EQ(lq::documents::encode_document("a\r\n", Encoding::Utf8), "a\r\n");
  // Not valid UTF-8 from a caller: U+FFFD in the UTF-16 forms, never a crash.
  EXPECT_EQ(lq::documents::encode_document("\xC3", Encoding::Utf16Be), b({0xFE, 0xFF, 0xFF, 0xFD}));
}

TEST(Encodings, EveryEncodingRoundTripsByteForByte) {
  const std::string samples[] = {
      "", "plain ascii", "line\r\nends\rand\n", std::string("nul\0inside", 10), "caf\xC3\xA9 \xE2\x82\xAC",
      "\xF0\x9F\x98\x80 emoji \xF4\x8F\xBF\xBF", "\xEF\xBB\xBF" "leading mark kept", "\xEF\xBF\xBF\xEE\x80\x80",
  };
  for (int e = 0; e < 4; ++e) {
    for (const std::string& text : samples) {
      std::string bytes = lq::documents::encode_document(text, static_cast<Encoding>(e));
      auto back = lq::documents::decode_document(bytes);
      // UTF-8 text that begins with a mark reads back as utf-8-bom: the mark
      // is the encoding then, so only the other three are exact.
      if (e == 0 && text.rfind("\xEF\xBB\xBF", 0) == 0) continue;
      ASSERT_TRUE(back) << e << " " << text;
      EXPECT_EQ(back->text, text) << e;
      EXPECT_EQ(static_cast<int>(back->encoding), e) << text;
      EXPECT_EQ(lq::documents::encode_document(back->text, back->encoding), bytes);
    }
  }
}

TEST(Encodings, JsonForm) {
  EXPECT_EQ(lq::documents::encoding_json(Encoding::Utf16Be), Json("utf-16be"));
  struct Case {
    const char* json;
    std::optional<Encoding> e;
  } cases[] = {
      {R"("utf-8")", Encoding::Utf8},         {R"("utf-8-bom")", Encoding::Utf8Bom},
      {R"({"utf-16le":null})", Encoding::Utf16Le}, {R"("UTF-8")", std::nullopt},
      {R"("utf8")", std::nullopt},            {"0", std::nullopt},
      {"null", std::nullopt},                 {"{}", std::nullopt},
      {R"({"utf-8":null,"utf-16le":null})", std::nullopt}, {R"({"utf-8":1})", std::nullopt},
      {R"(["utf-8"])", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(lq::documents::encoding_from_json(Json::parse(c.json)), c.e) << c.json;
}
