/*
 * Feeds one table of folder, source and expected link to relative_image_link and compares strings;
 * no folder or file is created, so these results rest on path text alone.
 */
#include "documents/image_link.h"

#include <gtest/gtest.h>

namespace lq::documents {
namespace {

TEST(RelativeImageLink, IsRelativeToTheDocumentFolder) {
  struct Case {
    std::string folder, source, expected;
  };
  // Names compare by exact case, so from /Notes/Daily a source under /notes shares just the root
  // and needs two steps up. A source equal to the folder comes back unchanged, as does an absolute
  // source when the folder is relative.
  for (const Case& c : {
           Case{"/Notes/Daily", "/Notes/Pictures/cat.png", "../Pictures/cat.png"},
           Case{"/Notes/Daily", "/Notes/Daily/img/cat.png", "img/cat.png"},
           Case{"/Notes/Daily", "/Notes/Daily/cat.png", "cat.png"},
           Case{"/Notes/Daily", "/Pics/cat.png", "../../Pics/cat.png"},
           Case{"/Notes/Daily", "/notes/Pictures/cat.png", "../../notes/Pictures/cat.png"},
           Case{"/Notes//Daily/", "/Notes/./Daily/cat.png", "cat.png"},
           Case{"/Notes/Daily", "/Notes/Daily/../x/cat.png", "../x/cat.png"},
           Case{"/", "/cat.png", "cat.png"},
           Case{"/Notes/Daily", "/Notes/Daily", "/Notes/Daily"},
           Case{"/Notes/Daily", "pics/cat.png", "pics/cat.png"},
           Case{".", "pics/cat.png", "pics/cat.png"},
           Case{".", "./pics/cat.png", "pics/cat.png"},
           Case{"docs", "pics/cat.png", "../pics/cat.png"},
           Case{"docs", "/abs/cat.png", "/abs/cat.png"},
           Case{"/Notes", "/Notes/a\\b.png", "a\\b.png"},
           Case{"/Notes", "/Other/ça 日本.png", "../Other/ça 日本.png"},
       })
    EXPECT_EQ(relative_image_link(c.folder, c.source), c.expected) << c.folder << " | " << c.source;
}

}  // namespace
}  // namespace lq::documents
