/*
 * Decodes the image insert options from JSON text and compares a short form of the result, or of
 * the refusal, with what is expected. `decode` joins both outcomes into one string, and the `|` in
 * it marks a success.
 */
#include "shell/image_options_arg.h"

#include <gtest/gtest.h>

namespace lq::shell {

using namespace commands;
namespace {

// "behavior|folder" or the rejection reason.
std::string decode(const std::string& text) {
  auto parsed = parse_args(text);
  if (!parsed.value) return "parse error: " + parsed.error;
  auto r = decode_image_insert_options_arg(*parsed.value);
  if (!r) return r.reason();
  return std::string(stores::image_insert_behavior_name(r.value().behavior)) + "|" + r.value().assetsFolderName;
}

TEST(ImageOptionsArg, ReadsObjectsAndArrays) {
  struct Case {
    std::string input, expected;
  };
  // Absent fields fall back to `copyToAssets` and an empty folder, so `{}` gives `copyToAssets|`.
  // An array is read by position, behaviour first, and may stop early.
  for (const Case& c : {
           Case{R"({})", "copyToAssets|"},
           Case{R"({"behavior":"linkInPlace","assetsFolderName":"img"})", "linkInPlace|img"},
           Case{R"({"behavior":{"linkInPlace":null}})", "linkInPlace|"},
           Case{R"({"other":1})", "copyToAssets|"},
           Case{R"([])", "copyToAssets|"},
           Case{R"(["linkInPlace"])", "linkInPlace|"},
           Case{R"(["copyToAssets","pics"])", "copyToAssets|pics"},
       })
    EXPECT_EQ(decode(c.input), c.expected) << c.input;
}

TEST(ImageOptionsArg, RefusesWhatDoesNotFit) {
  // Null does not count as absent, names are case-sensitive, and an array of three is too long.
  for (std::string input : {R"({"behavior":"LinkInPlace"})", R"({"behavior":null})", R"({"assetsFolderName":null})",
                            R"({"assetsFolderName":5})", R"({"behavior":{"linkInPlace":1}})",
                            R"({"behavior":{}})", R"({"behavior":"linkInPlace","behavior":"linkInPlace"})",
                            R"(["linkInPlace","a","b"])", "null", "\"copyToAssets\"", "5"}) {
    std::string r = decode(input);
    EXPECT_EQ(r.find('|'), std::string::npos) << input << " -> " << r;
    EXPECT_FALSE(r.empty()) << input;
  }
}

}  // namespace
}  // namespace lq::shell
