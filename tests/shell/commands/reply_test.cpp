/*
 * Checks the JSON text that command replies are written as. Floats must come out as the shortest
 * f32 text and match the form used in stored files, records and lists as compact JSON, and broken
 * UTF-8 must not make the writer throw. Record shows how a type joins in: its to_json is found
 * through its namespace, and to_reply relies on it.
 */
#include "shell/commands/reply.h"

#include "base/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lq::shell::commands {
namespace {

struct Record {
  std::string path;
  float scroll = 0;
  std::optional<uint64_t> size;
};

void to_json(Json& j, const Record& r) {
  j = Json::object();
  j["path"] = r.path;
  // A plain float would be widened to double and printed with extra digits, so f32_json is needed
  // here.
  j["scrollTop"] = f32_json(r.scroll);
  j["size"] = to_reply(r.size);
}

TEST(ReplyWriter, FloatsAreShortestF32Text) {
  struct Case {
    float value;
    const char* text;
  };
  for (auto c : {Case{1.7f, "1.7"}, Case{1.2f, "1.2"}, Case{0.1f, "0.1"}, Case{16.0f, "16.0"}, Case{-2.5f, "-2.5"},
                 Case{3.4028235e38f, "3.4028235e38"}, Case{1e-45f, "1e-45"}, Case{1.5e20f, "1.5e20"},
                 Case{1e-7f, "1e-7"}, Case{1e13f, "1e13"}})
    EXPECT_EQ(write_json(f32_json(c.value)), c.text) << c.text;
  // JSON has no spelling for NaN or infinity, hence null.
  EXPECT_EQ(write_json(f32_json(std::numeric_limits<float>::quiet_NaN())), "null");
  EXPECT_EQ(write_json(f32_json(std::numeric_limits<float>::infinity())), "null");
  EXPECT_EQ(write_json(to_reply(std::numeric_limits<double>::infinity())), "null");
}

TEST(ReplyWriter, RepliesAndStoredFilesWriteAnF32Alike) {
  for (float f : {1.5e20f, 1e-7f, 3.4028235e38f, 1e13f, 0.1f, 123456.79f})
    EXPECT_EQ(write_json(f32_json(f)), lq::format_f32(f)) << f;
}

TEST(ReplyWriter, RecordsAreCompactWithKeysInFieldOrder) {
  EXPECT_EQ(write_json(to_reply(Record{"/a", 1.7f, std::nullopt})), R"({"path":"/a","scrollTop":1.7,"size":null})");
  EXPECT_EQ(write_json(to_reply(std::vector<Record>{{"x", 0, 5}})), R"([{"path":"x","scrollTop":0.0,"size":5}])");
  EXPECT_EQ(write_json(to_reply(Unit{})), "null");
  EXPECT_EQ(write_json(to_reply(std::optional<std::string>())), "null");
  EXPECT_EQ(write_json(to_reply(std::vector<float>{1.7f, NAN})), "[1.7,null]");
}

TEST(ReplyWriter, InvalidUtf8NeverThrows) {
  Json j = Json::object();
  // The literal is split so that b is not read as another hexadecimal digit of the escape.
  j["name"] = std::string("a\xFF" "b");
  j[std::string("k\xC3")] = "\xE2\x82";
  std::string text;
  ASSERT_NO_THROW(text = write_json(j));
  // Repairs keys as well as values in place; the truncated two-byte value becomes a single
  // replacement character.
  make_utf8_valid(j);
  EXPECT_EQ(j.dump(), "{\"name\":\"a\xEF\xBF\xBD" "b\",\"k\xEF\xBF\xBD\":\"\xEF\xBF\xBD\"}");
  EXPECT_TRUE(is_valid_utf8("h\xC3\xA9llo \xF0\x9F\x98\x80"));
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));      // overlong
  EXPECT_EQ(utf8_lossy("ok\xE9"), "ok\xEF\xBF\xBD");
}

}  // namespace
}  // namespace lq::shell::commands
