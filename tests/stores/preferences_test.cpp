/*
 * Checks the JSON form of the preferences record: the text its defaults produce, the values its
 * keys take, and how floats survive a trip through JSON. The field tests start from the serialized
 * defaults, change or drop one key and pass the result to read, so a refusal can be pinned on that
 * key. Expected text comes from default_preferences.json beside the source, so a changed default
 * has to be changed there too.
 */
#include "stores/preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "base/json_text.h"

using lq::Json;
using lq::stores::Preferences;

namespace {

// The defaults as the store writes them; the pages' default record is checked against the
// same file.
std::string default_pretty() {
  // Built from __FILE__, so the source tree must still be in place when the test runs; if the
  // compiler was given a relative path, the working directory matters as well.
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "default_preferences.json", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // This check is not fatal: an unreadable file gives an empty string and the callers' comparisons
  // fail too. Trailing newlines are dropped next because the writer's text ends at the closing
  // brace.
  EXPECT_FALSE(text.empty()) << "default_preferences.json beside this test could not be read";
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string pretty(const Preferences& p) { return *lq::write_json_text(lq::stores::preferences_to_json(p), lq::JsonLayout::Pretty); }
std::string compact(const Preferences& p) { return *lq::write_json_text(lq::stores::preferences_to_json(p), lq::JsonLayout::Compact); }

Json defaults_with(const std::string& key, Json value) {
  Json j = lq::stores::preferences_to_json(Preferences{});
  j[key] = std::move(value);
  return j;
}

// A refusal has to come with a message, so every negative case that goes through here checks the
// error text as well.
std::optional<Preferences> read(const Json& j) {
  std::string error;
  auto p = lq::stores::preferences_from_json(j, error);
  if (!p) {
    EXPECT_FALSE(error.empty());
  }
  return p;
}

}  // namespace

TEST(PreferencesRecord, DefaultsWrittenPrettyAndCompact) {
  const std::string expected = default_pretty();
  EXPECT_EQ(pretty(Preferences{}), expected);
  std::string expected_compact;
  bool in_string = false;
  // Derives the compact text from the pretty one by dropping blanks outside strings: "a b": 1
  // becomes "a b":1. Each quote flips in_string, so this holds only while the defaults contain no
  // escaped quotes.
  for (char c : expected) {
    if (c == '"') in_string = !in_string;
    if (!in_string && (c == ' ' || c == '\n')) continue;
    expected_compact.push_back(c);
  }
  EXPECT_EQ(compact(Preferences{}), expected_compact);
}

TEST(PreferencesRecord, ObjectAndArrayFormsReadTheSame) {
  Json object = lq::stores::preferences_to_json(Preferences{});
  object["unknown"] = Json::array({1, 2});
  auto p = read(object);
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, Preferences{});
  EXPECT_EQ(pretty(*p), default_pretty());  // the unknown key is gone

  Json array = Json::array();
  const Json defaults = lq::stores::preferences_to_json(Preferences{});
  // Iterating a JSON object yields its values, so the array form is the same record by position,
  // in the order the keys are written.
  for (const Json& v : defaults) array.push_back(v);
  EXPECT_EQ(read(array), Preferences{});
  Json short_array = array;
  short_array.erase(short_array.size() - 1);
  EXPECT_FALSE(read(short_array));
  Json long_array = array;
  long_array.push_back(true);
  EXPECT_FALSE(read(long_array));
  for (Json other : {Json(nullptr), Json(true), Json(1), Json("x")}) EXPECT_FALSE(read(other));
}

TEST(PreferencesRecord, EveryKeyIsRequired) {
  const Json defaults = lq::stores::preferences_to_json(Preferences{});
  for (auto it = defaults.begin(); it != defaults.end(); ++it) {
    Json j = defaults;
    j.erase(it.key());
    EXPECT_FALSE(read(j)) << it.key();
  }
}

TEST(PreferencesRecord, FieldRules) {
  struct Case {
    const char* key;
    Json value;
    bool fits;
  };
  // A named choice is either a string or an object with exactly one key whose value is null, and
  // case counts. autoSaveDelayMs is a 32-bit unsigned integer: 4294967295 fits, one more does not,
  // and 1500.0 is refused although it is whole, because its JSON type is floating point.
  const Case cases[] = {
      {"theme", "dark", true},
      {"theme", Json::object({{"dark", nullptr}}), true},
      {"theme", "Dark", false},
      {"theme", Json::object({{"dark", 1}}), false},
      {"theme", Json::object(), false},
      {"theme", Json::object({{"dark", nullptr}, {"light", nullptr}}), false},
      {"theme", nullptr, false},
      {"uiLanguage", "de", true},
      {"uiLanguage", "DE", false},
      {"exportPaperSize", "letter", true},
      {"imageInsertBehavior", "linkInPlace", true},
      {"imageInsertBehavior", "LinkInPlace", false},
      {"fontFamily", nullptr, false},
      {"fontFamily", 3, false},
      {"imageAssetsFolderName", "", true},
      {"sidebarVisible", 1, false},
      {"sidebarVisible", "true", false},
      {"fontSizePx", 18u, true},
      {"fontSizePx", -18, true},
      {"fontSizePx", -3.5, true},
      {"fontSizePx", "18", false},
      {"fontSizePx", nullptr, false},
      {"autoSaveDelayMs", 1500u, true},
      {"autoSaveDelayMs", 4294967295ULL, true},
      {"autoSaveDelayMs", 4294967296ULL, false},
      {"autoSaveDelayMs", -1, false},
      {"autoSaveDelayMs", 1500.0, false},
      {"autoSaveDelayMs", 1200.5, false},
  };
  for (const Case& c : cases) EXPECT_EQ(read(defaults_with(c.key, c.value)).has_value(), c.fits) << c.key << " " << c.value;
}

TEST(PreferencesRecord, NumbersFromText) {
  // Numbers as the reader sees them in text: "1.2e3", "-0" and "1500.0" are
  // not unsigned integers.
  for (const char* text : {"1500.0", "1.2e3", "-0", "-5"}) {
    // Going through text lets the parser pick the number's type; a C++ literal -0 would just be
    // the integer 0.
    std::string j = "{\"autoSaveDelayMs\":" + std::string(text) + "}";
    Json patch = *lq::parse_json_strict(j, lq::DuplicateKeys::Reject).value;
    EXPECT_FALSE(read(defaults_with("autoSaveDelayMs", patch["autoSaveDelayMs"]))) << text;
  }
}

TEST(PreferencesRecord, FloatsAreWrittenShortAndNonFiniteAsNull) {
  Preferences p;
  p.fontSizePx = read(defaults_with("fontSizePx", 18))->fontSizePx;
  p.zoom = read(defaults_with("zoom", 1.1))->zoom;
  p.lineHeight = 1.3f;
  Json j = lq::stores::preferences_to_json(p);
  EXPECT_EQ(lq::format_f64(j["fontSizePx"].get<double>()), "18.0");
  EXPECT_EQ(*lq::write_json_text(j["zoom"], lq::JsonLayout::Compact), "1.1");
  // Widened to double, 1.3f is about 1.29999995, so getting "1.3" shows that the shortest text for
  // the float is used.
  EXPECT_EQ(*lq::write_json_text(j["lineHeight"], lq::JsonLayout::Compact), "1.3");
  // Reading the JSON form back gives the same floats.
  EXPECT_EQ(read(j), p);

  // 1e39 exceeds the largest float, about 3.4e38, so it is accepted but becomes infinity. JSON has
  // no infinity, so it is written as null, which this key refuses: such a record cannot be read
  // back.
  auto huge = read(defaults_with("fontSizePx", 1e39));
  ASSERT_TRUE(huge);
  EXPECT_TRUE(std::isinf(huge->fontSizePx));
  Json written = lq::stores::preferences_to_json(*huge);
  EXPECT_TRUE(written["fontSizePx"].is_null());
  EXPECT_FALSE(read(written));
}
