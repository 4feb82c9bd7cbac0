/*
 * Pins down how JSON argument text becomes typed values and the exact wording of each rejection.
 * Text goes through parse_args first and then a decoder for the wanted type; decode_as adds a trip
 * back through the reply writer so that one string shows either the value or the reason. Later
 * tests cover enums by name, records read from objects or arrays, and the strictness of the parser
 * itself. The messages are compared whole, so a change of wording fails here.
 */
#include "shell/commands/arg_decode.h"

#include <gtest/gtest.h>

#include <limits>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/commands/reply.h"

namespace lq::shell::commands {
namespace {

// Decodes `text` as T; "ok:<reply json>" or the rejection reason.
template <class T>
std::string decode_as(const std::string& text) {
  auto parsed = parse_args(text);
  // Bad text is marked apart from a decoder's reason, so a test expecting a type rejection cannot
  // pass on malformed input.
  if (!parsed.value) return "parse error: " + parsed.error;
  auto r = ArgDecoder<T>::decode(*parsed.value);
  if (!r) return r.reason();
  return "ok:" + write_json(to_reply(std::move(r.value())));
}

struct Case {
  std::string input;
  std::string expected;
};

TEST(ArgDecode, Strings) {
  for (const Case& c : std::vector<Case>{
           {R"("")", R"(ok:"")"},
           {R"(" a ")", R"(ok:" a ")"},
           {"5", "invalid type: integer `5`, expected a string"},
           {"-5", "invalid type: integer `-5`, expected a string"},
           {"null", "invalid type: null, expected a string"},
           {"true", "invalid type: boolean `true`, expected a string"},
           {"1.5", "invalid type: floating point `1.5`, expected a string"},
           {"[1]", "invalid type: sequence, expected a string"},
           {"{}", "invalid type: map, expected a string"},
       })
    EXPECT_EQ(decode_as<std::string>(c.input), c.expected) << c.input;
}

TEST(ArgDecode, BoolsAndFloats) {
  EXPECT_EQ(decode_as<bool>("false"), "ok:false");
  EXPECT_EQ(decode_as<bool>("1"), "invalid type: integer `1`, expected a boolean");
  // A whole number is accepted for a float, and the reply writes it with a fraction, so 10 returns
  // as 10.0.
  EXPECT_EQ(decode_as<double>("10"), "ok:10.0");
  EXPECT_EQ(decode_as<double>("-2.5"), "ok:-2.5");
  EXPECT_EQ(decode_as<double>(R"("1")"), R"(invalid type: string "1", expected f64)");
  EXPECT_EQ(decode_as<float>("12.5"), "ok:12.5");
  // 1.7 has no exact f32 form. The reply must use the shortest text for the f32, not the longer
  // digits that show up once it is widened to double.
  EXPECT_EQ(decode_as<float>("1.7"), "ok:1.7");
  EXPECT_EQ(decode_as<float>("7"), "ok:7.0");
  EXPECT_EQ(decode_as<float>("null"), "invalid type: null, expected f32");
}

TEST(ArgDecode, FloatsBeyondTheF32RangeBecomeInfinite) {
  using lq::shell::commands::ArgDecoder;
  using lq::shell::commands::ArgValue;
  const float max = std::numeric_limits<float>::max();
  const float inf = std::numeric_limits<float>::infinity();
  // The hexadecimal pair sits around the rounding limit. 0x1.ffffffp127 lies halfway between the
  // largest f32 and 2^128 and rounds to infinity, while 0x1.fffffefp127 is just below halfway and
  // rounds down to the largest f32. At the other end, 1e-300 is too small and becomes zero.
  const struct {
    double in;
    float out;
  } cases[] = {{1e300, inf}, {-1e300, -inf}, {0x1.ffffffp127, inf}, {0x1.fffffefp127, max}, {double(max), max},
               {-double(max), -max}, {1e-300, 0.0f}};
  for (const auto& c : cases) {
    // Built from the double directly, so the parser's reading of numbers plays no part in these
    // cases.
    ArgValue v(c.in);
    auto r = ArgDecoder<float>::decode(v);
    ASSERT_TRUE(r) << c.in;
    EXPECT_EQ(r.value(), c.out) << c.in;
  }
}

// The spelling decides the type: 1.0 and 1e3 are whole but count as floating point and are
// refused. A negative or too large integer has the right type and is reported as an invalid value
// instead.
TEST(ArgDecode, UnsignedIntegersTakeOnlyInRangeIntegers) {
  for (const Case& c : std::vector<Case>{
           {"0", "ok:0"},
           {"-0", "ok:0"},
           {"4294967295", "ok:4294967295"},
           {"4294967296", "invalid value: integer `4294967296`, expected u32"},
           {"-1", "invalid value: integer `-1`, expected u32"},
           {"1.5", "invalid type: floating point `1.5`, expected u32"},
           {"1.0", "invalid type: floating point `1.0`, expected u32"},
           {"1e3", "invalid type: floating point `1000.0`, expected u32"},
           {R"("5")", R"(invalid type: string "5", expected u32)"},
           {"true", "invalid type: boolean `true`, expected u32"},
       })
    EXPECT_EQ(decode_as<uint32_t>(c.input), c.expected) << c.input;
  EXPECT_EQ(decode_as<uint64_t>("18446744073709551615"), "ok:18446744073709551615");
  EXPECT_EQ(decode_as<uint64_t>("-1"), "invalid value: integer `-1`, expected u64");
  // One above the u64 maximum no longer fits an integer and arrives as floating point, so the
  // complaint is about the type. Only that part is matched, leaving the printed digits open.
  EXPECT_NE(decode_as<uint64_t>("18446744073709551616").find("invalid type: floating point"), std::string::npos);
}

TEST(ArgDecode, OptionalsListsAndAnyValue) {
  EXPECT_EQ(decode_as<std::optional<uint32_t>>("null"), "ok:null");
  EXPECT_EQ(decode_as<std::optional<uint32_t>>("3"), "ok:3");
  // Only null gives an empty optional; a value that does not fit is still an error and is not
  // turned into empty.
  EXPECT_EQ(decode_as<std::optional<uint32_t>>("-1"), "invalid value: integer `-1`, expected u32");
  EXPECT_EQ(decode_as<std::vector<std::string>>(R"(["a","b"])"), R"(ok:["a","b"])");
  EXPECT_EQ(decode_as<std::vector<std::string>>("[]"), "ok:[]");
  // The reason is that of the failing element, passed up without its index.
  EXPECT_EQ(decode_as<std::vector<std::string>>(R"(["a",1])"), "invalid type: integer `1`, expected a string");
  EXPECT_EQ(decode_as<std::vector<std::string>>(R"("a")"), R"(invalid type: string "a", expected a sequence)");
  EXPECT_EQ(decode_as<std::vector<uint8_t>>("[0,1,255]"), "ok:[0,1,255]");
  EXPECT_EQ(decode_as<std::vector<uint8_t>>("[0,256]"), "invalid value: integer `256`, expected u8");
  EXPECT_EQ(decode_as<std::vector<uint8_t>>("[0,-1]"), "invalid value: integer `-1`, expected u8");
  EXPECT_EQ(decode_as<std::vector<uint8_t>>("[0,[1]]"), "invalid type: sequence, expected u8");
  EXPECT_EQ(decode_as<Json>("null"), "ok:null");
  EXPECT_EQ(decode_as<Json>(R"({"a":[1,{"b":null}]})"), R"(ok:{"a":[1,{"b":null}]})");
}

enum class Theme { Light, Dark, Midnight, System };
// decode_enum answers with the position in this list, so the order matters: midnight gives 2 and
// dark gives 1.
const std::vector<std::string_view> kThemeNames = {"light", "dark", "midnight", "system"};

TEST(ArgDecode, EnumsByExactName) {
  auto as_enum = [](const std::string& text) -> std::string {
    // The parse result is used without a check, so pass only well-formed JSON here.
    auto parsed = parse_args(text);
    auto r = decode_enum(*parsed.value, kThemeNames);
    return r ? std::to_string(r.value()) : r.reason();
  };
  EXPECT_EQ(as_enum(R"("midnight")"), "2");
  // An object with the variant as its key is accepted as well as the plain string.
  EXPECT_EQ(as_enum(R"({"dark":null})"), "1");
  EXPECT_EQ(as_enum(R"("Dark")"), "unknown variant `Dark`, expected one of `light`, `dark`, `midnight`, `system`");
  EXPECT_EQ(as_enum("3"), "invalid type: integer `3`, expected string or map");
}

struct Sample {
  std::string name;
  std::optional<uint64_t> size;
  bool flag = false;
  std::vector<std::string> tags;
};

Decoded<Sample> read_sample(const std::string& text) {
  // Built once, on the first call. The order of registration is also the order of elements when
  // the record comes as an array: name, size, flag, tags.
  static const RecordReader<Sample> reader = [] {
    RecordReader<Sample> r("Sample");
    // size is registered as required, yet its optional type lets the key be absent, as the first
    // record case below shows; name has no such way out.
    r.required("name", &Sample::name).required("size", &Sample::size).required("flag", &Sample::flag);
    r.optional("tags", &Sample::tags);
    return r;
  }();
  auto parsed = parse_args(text);
  return reader.read(*parsed.value);
}

TEST(ArgDecode, RecordsFromObjectsAndArrays) {
  auto reason = [](const std::string& text) {
    auto r = read_sample(text);
    return r ? std::string("ok") : r.reason();
  };
  EXPECT_EQ(reason(R"({"name":"a","flag":true})"), "ok");
  // Unknown keys such as other are ignored.
  EXPECT_EQ(reason(R"({"name":"a","flag":true,"size":null,"other":5})"), "ok");
  // This can only be noticed because the parser keeps both entries of a repeated key, even when
  // their values are equal.
  EXPECT_EQ(reason(R"({"name":"a","flag":true,"name":"a"})"), "duplicate field `name`");
  EXPECT_EQ(reason(R"({"flag":true})"), "missing field `name`");
  EXPECT_EQ(reason(R"({"Name":"a","flag":true})"), "missing field `name`");
  // flag is missing too, but the wrong type of name is found first and decides the message.
  EXPECT_EQ(reason(R"({"name":5})"), "invalid type: integer `5`, expected a string");
  EXPECT_EQ(reason(R"(["a",null,false])"), "ok");
  EXPECT_EQ(reason(R"(["a",null,false,["t"]])"), "ok");
  // An array may stop before the optional tags but not before flag, so three or four elements fit,
  // two are too few and five too many.
  EXPECT_EQ(reason(R"(["a",null])"), "invalid length 2, expected struct Sample with 4 elements");
  EXPECT_EQ(reason(R"(["a",null,false,[],1])"), "invalid length 5, expected fewer elements in array");
  EXPECT_EQ(reason(R"("a")"), R"(invalid type: string "a", expected struct Sample)");
  // For objects the order of keys does not matter.
  auto r = read_sample(R"({"tags":["x"],"size":7,"flag":true,"name":"n"})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r.value().name, "n");
  EXPECT_EQ(r.value().size, 7u);
  EXPECT_EQ(r.value().tags, std::vector<std::string>{"x"});
}

TEST(ArgParse, StrictAboutTheText) {
  EXPECT_FALSE(parse_args("\xEF\xBB\xBF{}").value) << "a byte-order mark is not JSON";
  EXPECT_FALSE(parse_args("{} x").value);
  // The byte FF cannot occur in UTF-8, so the text is refused rather than repaired.
  EXPECT_FALSE(parse_args("{\"a\":\"\xFF\"}").value);
  EXPECT_FALSE(parse_args(std::string(1000, '[') + std::string(1000, ']')).value) << "nesting is bounded";
  auto dup = parse_args(R"({"a":1,"a":2})");
  ASSERT_TRUE(dup.value);
  // Both entries survive parsing, and a lookup by name returns the later one.
  EXPECT_EQ(dup.value->as_object().size(), 2u);
  EXPECT_EQ(dup.value->find("a")->as_uint(), 2u);
}

}  // namespace
}  // namespace lq::shell::commands
