/*
 * Checks the path helpers on plain text, with table rows for splitting and single calls for
 * joining and comparing; repeated slashes and "." parts are the main edge cases.
 */
#include "base/path_text.h"

#include <gtest/gtest.h>

using lq::file_name_of;
using lq::parent_of;

TEST(PathText, ParentAndFileName) {
  struct Case {
    const char* path;
    // An empty parent differs from none: "a.md" has the parent "", while "/" and "" have none.
    // "x/.." has the parent "x" but no file name.
    std::optional<std::string> parent;
    std::optional<std::string> name;
  } cases[] = {
      {"", std::nullopt, std::nullopt},
      {"/", std::nullopt, std::nullopt},
      {"//", std::nullopt, std::nullopt},
      {"a.md", "", "a.md"},
      {"/a.md", "/", "a.md"},
      {"/x/y/a.md", "/x/y", "a.md"},
      {"/x//y//a.md//", "/x//y", "a.md"},
      {"x/y/.", "x", "y"},
      {"./a.md", ".", "a.md"},
      {"x/..", "x", std::nullopt},
      {"a\\b.md", "", "a\\b.md"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parent_of(c.path), c.parent) << c.path;
    EXPECT_EQ(file_name_of(c.path), c.name) << c.path;
  }
}

TEST(PathText, JoinAndCompare) {
  EXPECT_EQ(lq::join_path("/x", "a.md"), "/x/a.md");
  EXPECT_EQ(lq::join_path("/x/", "a.md"), "/x/a.md");
  EXPECT_EQ(lq::join_path("", "a.md"), "a.md");
  EXPECT_TRUE(lq::same_path("/x//y/./a.md/", "/x/y/a.md"));
  EXPECT_TRUE(lq::same_path("./a", "./a/."));
  EXPECT_FALSE(lq::same_path("/x/A.md", "/x/a.md"));
  EXPECT_FALSE(lq::same_path("/x/a.md", "x/a.md"));
  EXPECT_FALSE(lq::same_path("a\\b", "a/b"));
}
