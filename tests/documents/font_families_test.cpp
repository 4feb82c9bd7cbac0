/*
 * Checks sorted_font_families with fixed lists, then uses it to judge the list that the machine
 * really returns.
 */
#include "documents/font_families.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lq::documents {
namespace {

using Names = std::vector<std::string>;

TEST(FontFamilies, AreTrimmedSortedByLowerCaseAndDeduplicated) {
  struct Case {
    const char* what;
    Names given, expected;
  };
  // Sorting comes before removing duplicates and keeps the given order of equal names: "b", "ABC",
  // "a", "abc" becomes a, ABC, abc, b, and then abc is dropped. "Élan" follows "Zed" because its
  // first letter lies beyond ASCII.
  for (const Case& c : {
           Case{"faces of one family", {"Noto Sans", "Noto Sans", "Noto Sans"}, {"Noto Sans"}},
           Case{"case duplicates keep the first", {"DejaVu Sans", "dejavu sans", "DEJAVU SANS"}, {"DejaVu Sans"}},
           Case{"case duplicates keep the first after sorting", {"b", "ABC", "a", "abc"}, {"a", "ABC", "b"}},
           Case{"capitals do not sort first", {"zeta", "Beta", "alpha", "Gamma"}, {"alpha", "Beta", "Gamma", "zeta"}},
           Case{"trimmed", {"  Liberation Mono\t", "\xE2\x80\x83" "Cantarell"}, {"Cantarell", "Liberation Mono"}},
           Case{"blank and hidden names left out", {"", "   ", ".LastResort", " .Hidden", "Ok"}, {"Ok"}},
           Case{"full Unicode lower-casing", {"Élan", "élan", "Zed", "ÉLAN"}, {"Zed", "Élan"}},
           Case{"nothing", {}, {}},
       })
    EXPECT_EQ(sorted_font_families(c.given), c.expected) << c.what;
}

TEST(FontFamilies, SystemListIsSortedWithoutDuplicates) {
  // Sorting an already clean list must change nothing. A machine without fonts passes too, with an
  // empty list.
  Names fonts = list_font_families();
  // The list itself depends on the machine; its shape does not.
  EXPECT_EQ(sorted_font_families(fonts), fonts);
  for (const auto& f : fonts) {
    EXPECT_FALSE(f.empty());
    EXPECT_NE(f.front(), '.');
  }
}

}  // namespace
}  // namespace lq::documents
