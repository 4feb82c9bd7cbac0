/*
 * Checks the version parser on well-formed and malformed texts, then the order that
 * compare_versions gives to parsed results. A sorted list stands for the precedence rules, and
 * comparing neighbours in both directions also shows that swapping the arguments flips the sign.
 */
#include "updater/semantic_version.h"

#include <gtest/gtest.h>

namespace {

using lq::updater::compare_versions;
using lq::updater::parse_semantic_version;

TEST(SemanticVersion, ReadsReleasesPreReleasesAndBuilds) {
  // One lowercase "v" in front is skipped. The pre-release is split at its dots, while the build
  // text is kept whole.
  auto v = parse_semantic_version("v1.20.3-beta.2+build.7");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->major, 1u);
  EXPECT_EQ(v->minor, 20u);
  EXPECT_EQ(v->patch, 3u);
  EXPECT_EQ(v->pre_release, (std::vector<std::string>{"beta", "2"}));
  EXPECT_EQ(v->build, "build.7");
  for (const char* ok : {"0.9.8", "10.0.0", "1.0.0-alpha-1", "1.0.0+20260101", "1.0.0-0.3.7", "1.0.0-x.7.z.92"})
    EXPECT_TRUE(parse_semantic_version(ok)) << ok;
}

TEST(SemanticVersion, RefusesMalformedVersions) {
  // The 20-digit major number exceeds the largest 64-bit value, 18446744073709551615, and must be
  // refused rather than wrap around.
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.03", "1.2.3-", "1.2.3-01", "1.2.3-a..b",
                          "1.2.3+", "1.2.3-a b", "a.b.c", "1.2.-3", " 1.2.3", "1.2.3 ", "V1.2.3", "v", "1..3",
                          "99999999999999999999.0.0", "latest"})
    EXPECT_FALSE(parse_semantic_version(bad)) << bad;
}

TEST(SemanticVersion, OrdersVersions) {
  // Each is older than the next.
  const char* ordered[] = {"0.9.7",          "0.9.8-alpha",   "0.9.8-alpha.1", "0.9.8-alpha.beta", "0.9.8-beta",
                           "0.9.8-beta.2",   "0.9.8-beta.11", "0.9.8-rc.1",    "0.9.8",            "0.9.9",
                           "0.10.0",         "1.0.0",         "2.0.0",         "10.0.0"};
  // The 14 entries give 13 neighbouring pairs. "beta.2" before "beta.11" needs numeric comparison,
  // as text order would reverse them.
  for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
    auto a = parse_semantic_version(ordered[i]), b = parse_semantic_version(ordered[i + 1]);
    ASSERT_TRUE(a && b) << ordered[i];
    EXPECT_LT(compare_versions(*a, *b), 0) << ordered[i] << " < " << ordered[i + 1];
    EXPECT_GT(compare_versions(*b, *a), 0) << ordered[i + 1] << " > " << ordered[i];
  }
  // Build text does not affect the order, so "+a" and "+b" compare equal.
  EXPECT_EQ(compare_versions(*parse_semantic_version("1.0.0+a"), *parse_semantic_version("v1.0.0+b")), 0);
}

}  // namespace
