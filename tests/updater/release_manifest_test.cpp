/*
 * Feeds manifest texts to the parser and checks what it extracts for one platform, or which
 * complaint it returns. A valid manifest must yield its version, notes, date and the download
 * entry of the requested target. The bad ones are mostly single departures from a valid manifest,
 * each paired with a fragment of the expected message. A separate test covers the address check by
 * itself, including which spellings of https count.
 */
#include "updater/release_manifest.h"

#include <gtest/gtest.h>

namespace {

using namespace lq::updater;

const std::string kTarget = "linux-x86_64";

// The version is put between quotes, but `entry` is inserted as raw JSON, so a caller can pass an
// object with missing or wrongly typed fields. The platform key is kTarget, which makes the entry
// the one the parser looks up.
std::string manifest(const std::string& version, const std::string& entry) {
  return R"({"version":")" + version + R"(","notes":"Fixes","pub_date":"2026-12-01T00:00:00Z","platforms":{")" +
         kTarget + R"(":)" + entry + "}}";
}

TEST(ReleaseManifest, ReadsTheTargetsRelease) {
  auto m = parse_release_manifest(
      manifest("1.0.0", R"({"url":"https://example.org/lq-1.0.0","signature":"c2ln","size":1234})"), kTarget);
  ASSERT_TRUE(m) << m.error().message;
  const auto& r = *m;
  EXPECT_EQ(r.version_text, "1.0.0");
  EXPECT_EQ(r.notes, "Fixes");
  EXPECT_EQ(r.pub_date, "2026-12-01T00:00:00Z");
  EXPECT_EQ(r.platform.url, "https://example.org/lq-1.0.0");
  EXPECT_EQ(r.platform.signature, "c2ln");
  EXPECT_EQ(r.platform.size, 1234u);
  // Notes, date and size may be left out. An absent size stays unset rather than becoming 0, so it
  // can be told from an announced length.
  auto plain = parse_release_manifest(R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://h/x","signature":"s"}}})", kTarget);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->platform.size);
}

TEST(ReleaseManifest, RefusesBadManifests) {
  // A valid entry without a size, so the cases that use it can fail only for the version, the
  // notes or the platform's name.
  const std::string entry = R"({"url":"https://example.org/u","signature":"c2ln"})";
  // In the "no version" case the platforms table is empty as well, so the expected message also
  // fixes that the version is judged before the platform is looked up.
  struct Case {
    const char* name;
    std::string text;
    const char* expected;
  } cases[] = {
      {"not JSON", "<html>Not found</html>", "not a JSON object"},
      {"a JSON list", "[1,2]", "not a JSON object"},
      {"empty", "", "not a JSON object"},
      {"no version", R"({"platforms":{}})", "has no \"version\""},
      {"version not a text", R"({"version":1,"platforms":{}})", "\"version\" is not a text"},
      {"malformed version", manifest("1.0", entry), "is not a valid version"},
      {"malformed version text", manifest("one.two.three", entry), "is not a valid version"},
      {"no platforms", R"({"version":"1.0.0"})", "no \"platforms\""},
      {"other platform only", R"({"version":"1.0.0","platforms":{"windows-x86_64":)" + entry + "}}",
       "no release for the platform linux-x86_64"},
      {"missing signature", manifest("1.0.0", R"({"url":"https://example.org/u"})"), "has no \"signature\""},
      {"empty signature", manifest("1.0.0", R"({"url":"https://example.org/u","signature":""})"), "signature is empty"},
      {"missing url", manifest("1.0.0", R"({"signature":"c2ln"})"), "has no \"url\""},
      {"plain http download", manifest("1.0.0", R"({"url":"http://example.org/u","signature":"c2ln"})"),
       "not an https address"},
      {"file address", manifest("1.0.0", R"({"url":"file:///tmp/u","signature":"c2ln"})"), "not an https address"},
      {"negative size", manifest("1.0.0", R"({"url":"https://e.org/u","signature":"c2ln","size":-1})"),
       "size is not a whole number"},
      {"size as text", manifest("1.0.0", R"({"url":"https://e.org/u","signature":"c2ln","size":"9"})"),
       "size is not a whole number"},
      {"notes not text", R"({"version":"1.0.0","notes":5,"platforms":{"linux-x86_64":)" + entry + "}}",
       "\"notes\" is not a text"},
  };
  for (const auto& c : cases) {
    auto m = parse_release_manifest(c.text, kTarget);
    ASSERT_FALSE(m) << c.name;
    // Matching a fragment makes sure the manifest was refused for the intended reason, since a
    // refusal for some other fault would pass a plain failure check.
    EXPECT_NE(m.error().message.find(c.expected), std::string::npos) << c.name << ": " << m.error().message;
  }
}

TEST(ReleaseManifest, KnowsHttpsAddresses) {
  // The scheme is matched without regard to case, and a numeric host with a port is accepted.
  for (const char* ok : {"https://a", "HTTPS://example.org/x", "https://127.0.0.1:8443/u"}) EXPECT_TRUE(is_https_url(ok)) << ok;
  for (const char* bad : {"http://a", "https://", "https:///x", "ftp://a", "//a", "https:/a", "file:///x"})
    EXPECT_FALSE(is_https_url(bad)) << bad;
}

}  // namespace
