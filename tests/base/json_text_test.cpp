/*
 * Checks the strict JSON reader, the writer with its two layouts, and the number formatting they
 * share. The reader's tests go by whether a value comes back, then by error text, repeated keys
 * and number kinds. The writer's tests compare whole texts, because spacing, key order and number
 * notation are all part of the result. The float tests join both sides: what is written must read
 * back as the same float.
 */
#include "base/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using lq::DuplicateKeys;
using lq::Json;
using lq::JsonLayout;

namespace {

bool parses(const std::string& text, DuplicateKeys d = DuplicateKeys::Reject) {
  return lq::parse_json_strict(text, d).value.has_value();
}

// Gives `depth` empty arrays inside each other: 3 makes "[[[]]]".
std::string nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

}  // namespace

TEST(StrictJsonReader, AcceptsOneValueWithJsonWhiteSpaceAround) {
  // The last text repeats "a" at another depth, which is no duplicate, since keys are compared
  // only within one object.
  for (const char* text : {"{}", " \t\r\n{\"a\":1} \r\n\t", "[]", "\"x\"", "null", "0", "-1.5e3", "{\"a\":{\"a\":1}}"})
    EXPECT_TRUE(parses(text)) << text;
}

TEST(StrictJsonReader, RefusesWhatIsNotExactlyOneJsonValue) {
  const std::string bom = "\xEF\xBB\xBF";
  for (const std::string& text : {std::string(""), std::string("   "), bom + "{}", std::string("{} x"), std::string("{}{}"),
                                  std::string("{\"a\":1,}"), std::string("[1,]"), std::string("{'a':1}"),
                                  std::string("\f{}"), std::string("{\"a\":1} // c"), std::string("\"\xff\""),
                                  std::string("\"\\ud800\""), std::string("1e400"), std::string("NaN")})
    EXPECT_FALSE(parses(text)) << text;
}

TEST(StrictJsonReader, RefusesNestingOf128LevelsOrMore) {
  EXPECT_TRUE(parses(nested(127)));
  EXPECT_FALSE(parses(nested(128)));
  EXPECT_FALSE(parses(nested(5000)));  // no stack exhaustion either
  std::string objects;
  // Objects count towards the same limit as arrays. The number inside adds no level, so 127
  // objects around it still pass.
  for (int i = 0; i < 127; ++i) objects += "{\"a\":";
  EXPECT_TRUE(parses(objects + "1" + std::string(127, '}')));
}

TEST(StrictJsonReader, RepeatedKeysFailOrKeepTheLastValue) {
  const std::string text = "{\"a\":1,\"b\":{\"c\":1,\"c\":2},\"a\":3}";
  auto rejected = lq::parse_json_strict(text, DuplicateKeys::Reject);
  EXPECT_FALSE(rejected.value);
  // The inner object repeats "c" before the second outer "a" is reached, so "c" is the key
  // reported.
  EXPECT_NE(rejected.error.find("duplicate key \"c\""), std::string::npos) << rejected.error;
  EXPECT_NE(rejected.error.find("line 1"), std::string::npos) << rejected.error;

  auto kept = lq::parse_json_strict(text, DuplicateKeys::KeepLast);
  ASSERT_TRUE(kept.value);
  // The last value wins but the key keeps its first place, so "a" still stands before "b".
  EXPECT_EQ(kept.value->dump(), "{\"a\":3,\"b\":{\"c\":2}}");
}

TEST(StrictJsonReader, ErrorsNameTheLineAndColumn) {
  auto r = lq::parse_json_strict("{\n  \"a\": 1,\n  \"b\": x\n}", DuplicateKeys::Reject);
  ASSERT_FALSE(r.value);
  // Both counts start at 1: in the third line, two spaces, "b" in quotes, the colon and a space
  // fill columns 1 to 7, and the x is at 8.
  EXPECT_NE(r.error.find("line 3, column 8"), std::string::npos) << r.error;
  // This is the prefix of the JSON library's own exception texts, which must not reach the
  // reader's error.
  EXPECT_EQ(r.error.find("[json.exception"), std::string::npos) << r.error;
}

TEST(StrictJsonReader, KeepsTheKindOfEachNumber) {
  // A fraction or an exponent makes a number a float even when its value is whole.
  // 18446744073709551615 is the largest 64-bit unsigned value; one more no longer fits and becomes
  // a float.
  auto v = *lq::parse_json_strict("[1200, 1200.0, 1.2e3, -0, 18446744073709551615, 18446744073709551616]",
                                  DuplicateKeys::Reject)
                .value;
  EXPECT_TRUE(v[0].is_number_unsigned());
  EXPECT_TRUE(v[1].is_number_float());
  EXPECT_TRUE(v[2].is_number_float());
  EXPECT_FALSE(v[3].is_number_unsigned());
  EXPECT_TRUE(v[4].is_number_unsigned());
  EXPECT_TRUE(v[5].is_number_float());
}

TEST(JsonWriter, PrettyLayoutHasTwoSpaceIndentAndNoFinalLineBreak) {
  Json v = Json::object();
  v["entries"] = Json::array();
  v["obj"] = Json::object();
  v["list"] = Json::array({1, "two", Json::object({{"k", true}})});
  v["n"] = nullptr;
  EXPECT_EQ(*lq::write_json_text(v, JsonLayout::Pretty),
            "{\n"
            "  \"entries\": [],\n"
            "  \"obj\": {},\n"
            "  \"list\": [\n"
            "    1,\n"
            "    \"two\",\n"
            "    {\n"
            "      \"k\": true\n"
            "    }\n"
            "  ],\n"
            "  \"n\": null\n"
            "}");
  EXPECT_EQ(*lq::write_json_text(v, JsonLayout::Compact),
            "{\"entries\":[],\"obj\":{},\"list\":[1,\"two\",{\"k\":true}],\"n\":null}");
  EXPECT_EQ(*lq::write_json_text(Json("id"), JsonLayout::Pretty), "\"id\"");
}

TEST(JsonWriter, EscapesOnlyQuoteBackslashAndControlCharacters) {
  // The first literal holds exactly 10 bytes, and the zero byte is added on its own. The slash,
  // byte 0x7f and the characters beyond ASCII must come out unescaped.
  std::string s = std::string("q\"b\\/\b\t\n\f\r", 10) + std::string(1, '\0') + "\x01\x1f\x7f" + "é€😀";
  EXPECT_EQ(*lq::write_json_text(Json(s), JsonLayout::Compact),
            "\"q\\\"b\\\\/\\b\\t\\n\\f\\r\\u0000\\u0001\\u001f\x7f" "é€😀\"");
  // Invalid UTF-8 gives no text at all, not a replacement character.
  EXPECT_FALSE(lq::write_json_text(Json(std::string("\xff")), JsonLayout::Compact));
}

TEST(JsonWriter, NumbersInShortestFormWithTheStoredNotationRule) {
  struct Case {
    float value;
    const char* text;
  };
  // The pairs mark where the notation changes: 1e-6 is written out but 1e-7 is not, and 9999999e6
  // is written out but 1e13 is not. Whole values written out keep a ".0", so they read back as
  // floats.
  const Case cases[] = {
      {0.0f, "0.0"},          {-0.0f, "-0.0"},       {16.0f, "16.0"},       {1.7f, "1.7"},
      {880.0f, "880.0"},      {1.2f, "1.2"},         {1.3f, "1.3"},         {1.1f, "1.1"},
      {412.0f, "412.0"},      {-2.5f, "-2.5"},       {1e-6f, "0.000001"},   {5e-6f, "0.000005"},
      {1e-7f, "1e-7"},        {1.5e20f, "1.5e20"},   {1e13f, "1e13"},       {9999999e6f, "9999999000000.0"},
      {123456.79f, "123456.79"}, {3.4028235e38f, "3.4028235e38"}, {1e-45f, "1e-45"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lq::format_f32(c.value), c.text);
    // Through the JSON value the writer prints the same text.
    EXPECT_EQ(*lq::write_json_text(lq::f32_json(c.value), JsonLayout::Compact), c.text);
  }
  // JSON has no infinity or NaN, so both become null.
  EXPECT_EQ(lq::format_f32(std::numeric_limits<float>::infinity()), "null");
  EXPECT_TRUE(lq::f32_json(std::nanf("")).is_null());
  EXPECT_EQ(lq::format_f64(0.1), "0.1");
  EXPECT_EQ(*lq::write_json_text(Json(-7), JsonLayout::Compact), "-7");
  EXPECT_EQ(*lq::write_json_text(Json(18446744073709551615ULL), JsonLayout::Compact), "18446744073709551615");
}

TEST(JsonWriter, FloatTextsReadBackAsTheSameFloat) {
  // The fixed seed gives the same values in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int i = 0; i < 200000; ++i) {
    uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    // Random bits also form infinities and NaNs, which are written as null and cannot be read back
    // as a number.
    if (!std::isfinite(f)) continue;
    const std::string text = lq::format_f32(f);
    auto parsed = lq::parse_json_strict(text, DuplicateKeys::Reject);
    ASSERT_TRUE(parsed.value) << text;
    ASSERT_EQ(lq::json_number_to_f32(*parsed.value), f) << text;
    ASSERT_EQ(lq::json_number_to_f32(lq::f32_json(f)), f) << text;
  }
}

TEST(JsonNumberToF32, BeyondTheFloatRangeIsInfinite) {
  EXPECT_EQ(lq::json_number_to_f32(Json(1e39)), std::numeric_limits<float>::infinity());
  EXPECT_EQ(lq::json_number_to_f32(Json(-1e39)), -std::numeric_limits<float>::infinity());
  // As a double this is slightly above the largest float, yet it rounds to that float and not to
  // infinity.
  EXPECT_EQ(lq::json_number_to_f32(Json(3.4028235e38)), 3.4028235e38f);
  // 4294967295 needs 32 significant bits and a float has 24, so it rounds up to 4294967296.
  EXPECT_EQ(lq::json_number_to_f32(Json(4294967295ULL)), 4294967296.0f);
}
