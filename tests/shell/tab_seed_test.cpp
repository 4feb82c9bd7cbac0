/*
 * Decodes tab seeds from JSON and checks the exact text of the result or of the refusal.
 * `read_and_write` sends each input through parsing, decoding and writing, so one comparison
 * covers both directions. A seed may come as an object or as an array of nine values, and both are
 * written as the same object. The refusal texts are compared word for word, which also fixes which
 * of several faults is reported first.
 */
#include "shell/tab_seed.h"

#include <gtest/gtest.h>

#include "shell/commands/reply.h"

namespace lq::shell {

using namespace commands;
namespace {

// "ok:<written JSON>" or the rejection reason.
std::string read_and_write(const std::string& text) {
  auto parsed = parse_args(text);
  if (!parsed.value) return "parse error";
  auto r = decode_tab_seed(*parsed.value);
  if (!r) return r.reason();
  return "ok:" + write_json(to_reply(r.value()));
}

// Holds the fields that must be present; `path`, `modifiedMs` and `size` are left out because they
// may be absent, and are then written as null.
const std::string kRequired =
    R"("content":"# A","savedContent":"# A\n","eol":"\n","finalNewline":true,"encoding":"utf-8","title":"a.md")";
const std::string kMinimalWritten =
    R"(ok:{"path":null,"content":"# A","savedContent":"# A\n","modifiedMs":null,"size":null,"eol":"\n",)"
    R"("finalNewline":true,"encoding":"utf-8","title":"a.md"})";

// `extra` goes in front of the required fields, so it must be empty or end with a comma.
std::string obj(const std::string& extra) { return "{" + extra + kRequired + "}"; }

TEST(TabSeed, ObjectForm) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // The size 18446744073709551615 is the largest u64 and must come back digit for digit, which a
  // pass through a double would not allow. Unknown keys such as `isDirty` are skipped, so a
  // misspelt `SavedContent` shows up as the proper field missing. A wrong type is reported before
  // missing fields are looked for: `{"content":null}` complains of the null, not of
  // `savedContent`.
  for (const Case& c : std::vector<Case>{
           {obj(""), kMinimalWritten},
           {obj(R"("path":null,"modifiedMs":null,"size":null,)"), kMinimalWritten},
           {obj(R"("isDirty":true,)"), kMinimalWritten},
           {obj(R"("path":"/d/a.md","modifiedMs":5,"size":18446744073709551615,)"),
            R"(ok:{"path":"/d/a.md","content":"# A","savedContent":"# A\n","modifiedMs":5,)"
            R"("size":18446744073709551615,"eol":"\n","finalNewline":true,"encoding":"utf-8","title":"a.md"})"},
           {obj(R"("modifiedMs":-1,)"), "invalid value: integer `-1`, expected u64"},
           {obj(R"("modifiedMs":1.5,)"), "invalid type: floating point `1.5`, expected u64"},
           {obj(R"("modifiedMs":"5",)"), R"(invalid type: string "5", expected u64)"},
           {obj(R"("size":true,)"), "invalid type: boolean `true`, expected u64"},
           {R"({"content":null})", "invalid type: null, expected a string"},
           {obj(R"("title":"a.md",)"), "duplicate field `title`"},
           {R"({"content":"","SavedContent":"","eol":"","finalNewline":false,"encoding":"utf-8","title":""})",
            "missing field `savedContent`"},
           {R"({"savedContent":"","eol":"","finalNewline":false,"encoding":"utf-8","title":""})",
            "missing field `content`"},
           {R"({})", "missing field `content`"},
           {R"({"content":"","savedContent":"","eol":"","finalNewline":false,"encoding":"UTF-8","title":""})",
            "unknown variant `UTF-8`, expected one of `utf-8`, `utf-8-bom`, `utf-16le`, `utf-16be`"},
           {R"({"content":"","savedContent":"","eol":"","finalNewline":1,"encoding":"utf-8","title":""})",
            "invalid type: integer `1`, expected a boolean"},
       })
    EXPECT_EQ(read_and_write(c.input), c.expected) << c.input;
  // Only the first three characters are compared, as the point is that this line ending and
  // encoding are accepted.
  EXPECT_EQ(read_and_write(R"({"content":"","savedContent":"","eol":"\r\n","finalNewline":false,)"
                           R"("encoding":"utf-16le","title":""})")
                .substr(0, 3),
            "ok:");
}

TEST(TabSeed, ArrayFormAndOtherValues) {
  // The array has no names, so its values must stand in the same order as the fields of the
  // written object.
  const std::string nine = R"(["/a.md","x","y",7,1,"\n",false,"utf-16be","a.md"])";
  const std::string written =
      R"(ok:{"path":"/a.md","content":"x","savedContent":"y","modifiedMs":7,"size":1,"eol":"\n",)"
      R"("finalNewline":false,"encoding":"utf-16be","title":"a.md"})";
  EXPECT_EQ(read_and_write(nine), written);
  EXPECT_EQ(read_and_write(R"({"path":"/a.md","content":"x","savedContent":"y","modifiedMs":7,"size":1,"eol":"\n",)"
                           R"("finalNewline":false,"encoding":"utf-16be","title":"a.md"})"),
            written)
      << "both forms write the same object";
  EXPECT_EQ(read_and_write(R"([null,"x","y",null,null,"\n",false,"utf-8"])"),
            "invalid length 8, expected struct TabSeedPayload with 9 elements");
  EXPECT_EQ(read_and_write(R"([null,"x","y",null,null,"\n",false,"utf-8","t",1])"),
            "invalid length 10, expected fewer elements in array");
  EXPECT_EQ(read_and_write(R"([null,"x","y",null,null,"\n",false,"utf-8",5,1])"),
            "invalid type: integer `5`, expected a string")
      << "the nine are read before the length is judged";
  EXPECT_EQ(read_and_write("[]"), "invalid length 0, expected struct TabSeedPayload with 9 elements");
  EXPECT_EQ(read_and_write(R"("seed")"), R"(invalid type: string "seed", expected struct TabSeedPayload)");
  EXPECT_EQ(read_and_write("3"), "invalid type: integer `3`, expected struct TabSeedPayload");
  EXPECT_EQ(read_and_write("null"), "invalid type: null, expected struct TabSeedPayload");
}

// The content holds a carriage return and a line feed, so the round trip also covers the escaping
// of control characters. Comparing whole records catches a field that is written but not read
// back.
TEST(TabSeed, WrittenFormReadsBackToTheSameRecord) {
  TabSeedPayload s{"/p.md", "a\r\nb", "a", 12, 3, "\r\n", true, "utf-8-bom", "p.md"};
  auto text = write_json(to_reply(s));
  auto parsed = parse_args(text);
  auto back = decode_tab_seed(*parsed.value);
  ASSERT_TRUE(back);
  EXPECT_EQ(back.value(), s);
}

}  // namespace
}  // namespace lq::shell
