/*
 * Covers the way an image gets into a document: choosing the assets folder's name, reserving a
 * free file name in it, and then copying, linking or storing pasted bytes. The tests run on real
 * temporary folders and compare the returned link with what is on disk. The failure cases mostly
 * check as well that nothing was created, since a leftover empty file or folder would show up in
 * the user's notes.
 */
#include "documents/image_insertion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "documents/temp_dir.h"

namespace lq::documents {
namespace {

using Names = std::set<std::string>;

stores::ImageInsertOptions copy_to(std::string folder = "") {
  return stores::ImageInsertOptions{stores::ImageInsertBehavior::CopyToAssets, std::move(folder)};
}
stores::ImageInsertOptions link_in_place() { return stores::ImageInsertOptions{stores::ImageInsertBehavior::LinkInPlace, ""}; }

struct Logged {
  Result<std::string> result;
  std::string log;
};

// Runs one call with stderr captured, so that a test can check both the error and whether anything
// was logged.
template <class Fn>
Logged logged(Fn fn) {
  ::testing::internal::CaptureStderr();
  Result<std::string> r = fn();
  return {std::move(r), ::testing::internal::GetCapturedStderr()};
}

TEST(ReserveAssetFile, NumbersTakenNamesBeforeTheirExtension) {
  test::TempDir dir;
  std::string doc = dir / "todo.md";
  struct Case {
    std::string name;
    std::vector<std::string> links;
  };
  // The number goes before the last dot: "archive.tar.gz" becomes "archive.tar-1.gz". A leading
  // dot does not start an extension, so ".hidden" becomes ".hidden-1", while the final dot of
  // "dot." does. An empty name falls back to "image".
  for (const Case& c : {
           Case{"cat.png", {"todo.assets/cat.png", "todo.assets/cat-1.png", "todo.assets/cat-2.png"}},
           Case{"archive.tar.gz", {"todo.assets/archive.tar.gz", "todo.assets/archive.tar-1.gz"}},
           Case{"README", {"todo.assets/README", "todo.assets/README-1"}},
           Case{".hidden", {"todo.assets/.hidden", "todo.assets/.hidden-1"}},
           Case{"dot.", {"todo.assets/dot.", "todo.assets/dot-1."}},
           Case{"", {"todo.assets/image", "todo.assets/image-1"}},
       }) {
    // Asks for the same name again on each pass. The file created by the pass before stays on
    // disk, and that is what makes the name taken.
    for (const auto& expected : c.links) {
      auto r = reserve_asset_file(doc, "", c.name);
      ASSERT_TRUE(r) << c.name;
      EXPECT_EQ(r->link, expected);
      EXPECT_EQ(r->path, dir / expected);
      EXPECT_EQ(test::slurp(r->path), "") << "created empty";
    }
  }
}

TEST(ReserveAssetFile, NeverReplacesAnythingInTheWay) {
  test::TempDir dir;
  dir.put("todo.assets/cat.png", "old");
  dir.mkdir("todo.assets/cat-1.png");
  // A link to nowhere looks free to a check that follows links, yet it must count as taken. File,
  // folder and link use up cat, cat-1 and cat-2, which leaves cat-3.
  ASSERT_EQ(::symlink("/nonexistent", (dir / "todo.assets/cat-2.png").c_str()), 0);
  auto r = reserve_asset_file(dir / "todo.md", "", "cat.png");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->link, "todo.assets/cat-3.png");
  EXPECT_EQ(test::slurp(dir / "todo.assets/cat.png"), "old");
  // Creating a file through the link would have made its target.
  EXPECT_FALSE(std::filesystem::exists("/nonexistent"));
}

TEST(AssetsFolder, UsesTheConfiguredNameOnlyWhenItIsOnePlainName) {
  struct Case {
    std::string document, configured, expected;
  };
  // The configured name is trimmed first. Separators, "." and "..", and control characters make it
  // fall back to the document's name, from which only the last extension is removed:
  // "archive.tar.md" gives "archive.tar.assets". A path without a file name gives
  // "document.assets".
  for (const Case& c : {
           Case{"/n/todo.md", "", "todo.assets"},
           Case{"/n/todo.md", "  images\t", "images"},
           Case{"/n/todo.md", "a/b", "todo.assets"},
           Case{"/n/todo.md", "a\\b", "todo.assets"},
           Case{"/n/todo.md", "..", "todo.assets"},
           Case{"/n/todo.md", ".", "todo.assets"},
           Case{"/n/todo.md", "../../etc", "todo.assets"},
           Case{"/n/todo.md", "bad\x01name", "todo.assets"},
           Case{"/n/todo.md", ".assets", ".assets"},
           Case{"/n/README", "", "README.assets"},
           Case{"/n/archive.tar.md", "", "archive.tar.assets"},
           Case{"/n/.notes", "", ".notes.assets"},
           Case{"/", "", "document.assets"},
       })
    EXPECT_EQ(assets_folder_name(c.document, c.configured), c.expected) << c.document << " | " << c.configured;
}

TEST(InsertImageFile, CopiesIntoTheAssetsFolder) {
  test::TempDir dir;
  std::string doc = dir.put("Notes/todo.md", "# todo");
  std::string source = dir.put("Pics/cat.png", "PNGDATA");
  EXPECT_EQ(*insert_image_file(doc, source, copy_to()), "todo.assets/cat.png");
  EXPECT_EQ(*insert_image_file(doc, source, copy_to()), "todo.assets/cat-1.png");
  EXPECT_EQ(*insert_image_file(doc, source, copy_to(" images ")), "images/cat.png");
  EXPECT_EQ(*insert_image_file(doc, source, copy_to("../escape")), "todo.assets/cat-2.png");
  EXPECT_EQ(test::slurp(dir / "Notes/todo.assets/cat-1.png"), "PNGDATA");
  EXPECT_EQ(test::slurp(dir / "Notes/images/cat.png"), "PNGDATA");
  EXPECT_EQ(dir.names(), (Names{"Notes", "Pics"})) << "nothing outside the document's folder";
  EXPECT_EQ(dir.names("Notes"), (Names{"todo.md", "todo.assets", "images"}));
  EXPECT_EQ(test::slurp(doc), "# todo") << "the document is never touched";
}

TEST(InsertImageFile, LinksInPlaceRelativeToTheDocument) {
  test::TempDir dir;
  std::string doc = dir.put("Notes/Daily/todo.md");
  struct Case {
    std::string source, link;
  };
  // Links start from the document's folder, Notes/Daily, so a picture in Notes/Pictures needs one
  // step up, and one beside the document is just its name.
  for (const Case& c : {
           Case{dir.put("Notes/Pictures/cat.png"), "../Pictures/cat.png"},
           Case{dir.put("Notes/Daily/img/cat.png"), "img/cat.png"},
           Case{dir.put("Notes/Daily/cat.png"), "cat.png"},
       })
    EXPECT_EQ(*insert_image_file(doc, c.source, link_in_place()), c.link);
  EXPECT_EQ(dir.names("Notes/Daily"), (Names{"todo.md", "img", "cat.png"})) << "nothing copied";
}

TEST(InsertImageFile, FailuresAndWhatTheyLeave) {
  test::TempDir dir;
  std::string doc = dir / "todo.md";
  std::string folder = dir.mkdir("folder");
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);

  // Blank includes the Unicode space U+2003. The source does not exist either, so the error shows
  // that the document is checked first.
  for (std::string blank : {"", "   ", "\t\xE2\x80\x83"}) {
    auto l = logged([&] { return insert_image_file(blank, dir / "x.png", copy_to()); });
    EXPECT_EQ(l.result.error(), AppError::DocumentNotSaved);
    EXPECT_EQ(l.log, "");
  }
  // When linking, a folder counts as not found, just like a missing file, and neither is logged.
  // Copying the same folder below gives ReadFailed and a log line.
  for (std::string missing : {dir / "missing.png", folder}) {
    auto l = logged([&] { return insert_image_file(doc, missing, link_in_place()); });
    EXPECT_EQ(l.result.error(), AppError::NotFound) << missing;
    EXPECT_EQ(l.log, "");
  }
  EXPECT_EQ(dir.names(), (Names{"folder", "pipe.png"})) << "nothing created so far";

  // A source that is missing or no regular file is refused before a name is
  // reserved: no assets folder, no empty file.
  auto missing = logged([&] { return insert_image_file(doc, dir / "missing.png", copy_to()); });
  EXPECT_EQ(missing.result.error(), AppError::NotFound);
  EXPECT_TRUE(missing.log.starts_with("[lumenquill] io error: ")) << missing.log;
  // A pipe is refused at once instead of waiting for a writer.
  for (std::string source : {dir / "pipe.png", folder, std::string("/dev/zero")}) {
    // /dev/zero never ends, so it has to be refused by its kind; reading it to the end would hang.
    auto l = logged([&] { return insert_image_file(doc, source, copy_to()); });
    EXPECT_EQ(l.result.error(), AppError::ReadFailed) << source;
    EXPECT_TRUE(l.log.starts_with("[lumenquill] io error: ")) << l.log;
  }
  EXPECT_EQ(dir.names(), (Names{"folder", "pipe.png"})) << "nothing created on failure";

  // A file where the assets folder belongs.
  std::string cat = dir.put("cat.png", "png");
  // The document other.md needs a folder of exactly this name, which the file now occupies.
  dir.put("other.assets", "a file");
  auto blocked = logged([&] { return insert_image_file(dir / "other.md", cat, copy_to()); });
  EXPECT_EQ(blocked.result.error(), AppError::ReadFailed);
  EXPECT_TRUE(blocked.log.starts_with("[lumenquill] io error: ")) << blocked.log;
}

TEST(InsertImageBytes, StoresPastedBytesWhateverTheBehaviour) {
  test::TempDir dir;
  std::string doc = dir / "todo.md";
  // The length is given because the data holds a zero byte, at which a plain C string would end
  // after four bytes.
  std::string png("\x89PNG\0\x01\xFF", 7);
  // Pasted bytes have no file to link to, so they are stored even when the setting says to link in
  // place.
  for (auto options : {copy_to(), link_in_place()}) {
    auto r = insert_image_bytes(doc, png, "png", options);
    ASSERT_TRUE(r);
    // The middle part of the name varies, so only its start and end are compared; the count at the
    // end shows that the two names differ.
    EXPECT_TRUE(r->starts_with("todo.assets/pasted-image-")) << *r;
    EXPECT_TRUE(r->ends_with(".png")) << *r;
    EXPECT_EQ(test::slurp(dir / *r), png);
  }
  EXPECT_EQ(dir.names("todo.assets").size(), 2u);
}

TEST(InsertImageBytes, RefusesAnExtensionThatIsNotOnePlainNamePart) {
  test::TempDir dir;
  std::string doc = dir / "Notes/todo.md";
  dir.mkdir("Notes");
  // Besides separators and double dots, control characters are refused: newline, zero, 0x7F and
  // U+0085, which takes two bytes in UTF-8. The string with the zero byte needs its explicit
  // length.
  for (std::string ext : std::vector<std::string>{"/../../evil", "png/x", "..", "a..b", "png\\x", "pn\ng", std::string("p\0g", 3),
                          "p\x7Fg", "p\xC2\x85g"}) {
    auto l = logged([&] { return insert_image_bytes(doc, "x", ext, copy_to()); });
    ASSERT_FALSE(l.result) << ext;
    EXPECT_EQ(l.result.error(), AppError::InvalidName) << ext;
  }
  // The extension is refused before the assets folder is made.
  EXPECT_EQ(dir.names(), (Names{"Notes"}));
  EXPECT_EQ(dir.names("Notes"), Names{}) << "nothing created";
  // One leading dot, an empty extension, a plus sign and letters beyond ASCII are all accepted.
  for (std::string ext : {"png", "jpg", "", ".png", "svg+xml", "ç"}) EXPECT_TRUE(insert_image_bytes(doc, "x", ext, copy_to())) << ext;
  // A blank document path is refused here too, although the extension is valid.
  EXPECT_EQ(insert_image_bytes("  ", "x", "png", copy_to()).error(), AppError::DocumentNotSaved);
}

}  // namespace
}  // namespace lq::documents
