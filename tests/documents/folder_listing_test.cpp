/*
 * Builds small trees in temporary folders, lists them with list_markdown_folder and compares the
 * outcome with fixed expectations. Successful walks go through list(), which unwraps the result,
 * and mostly through shape(), which flattens the tree into one string so that order, nesting and
 * filtering are checked together. The failure tests call list_markdown_folder directly, because
 * list() reports an error as a test failure.
 */
#include "documents/folder_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "documents/temp_dir.h"
#include "support/ordinary_user.h"

namespace fs = std::filesystem;
using lq::AppError;
using lq::Json;
using lq::test::TempDir;

namespace {

// The tree as "name/" for folders (children in brackets) and "name" for files.
std::string shape(const std::vector<lq::documents::FolderEntry>& entries) {
  // Works depth first: a folder d1 holding an empty d2 and a file f.md gives "d1/[d2/[] f.md]".
  std::string out;
  for (const auto& e : entries) {
    if (!out.empty()) out += " ";
    out += e.name;
    // The brackets are written even without children, so an empty folder cannot be mistaken for a
    // file.
    if (e.is_dir) out += "/[" + shape(e.children) + "]";
  }
  return out;
}

// On an error the test is marked as failed and an empty listing is returned, so the missing value
// is never dereferenced.
lq::documents::FolderListing list(const std::string& p) {
  auto r = lq::documents::list_markdown_folder(p);
  EXPECT_TRUE(r.ok());
  return r.ok() ? *r : lq::documents::FolderListing{};
}

}  // namespace

TEST(FolderListing, OrderFiltersAndJsonForm) {
  TempDir dir;
  EXPECT_EQ(lq::documents::folder_listing_json(list(dir.path())).dump(), R"({"entries":[],"truncated":false})");
  // The names pair near misses with matches: "README.MD" counts as markdown but "notes.mdx" does
  // not, and "target" is skipped while "Target" is kept, so skipped folders are matched by exact
  // case.
  for (auto name : {"b.md", "A.md", "img.png", "Notes/x.md", "Zeta.md", "alpha.md", "_x.md", "10.md", "2.md",
                    "README.MD", "guide.Markdown", "notes.mdx", "notes.md.bak", "md", "notes.", ".draft.md",
                    ".git/HEAD.md", "node_modules/m.md", "dist/d.md", "target/t.md", "Target/t.md",
                    "Dist/d.md", "photos/p.jpg", "empty/", "only-skipped/.git/x.md", "only-skipped/node_modules/",
                    "holds-empty/inner/", "bad\xff.md"}) {
    // A trailing slash asks for a bare folder; other names become files.
    std::string n(name);
    if (n.back() == '/') {
      dir.mkdir(n);
    } else {
      dir.put(n, "x");
    }
  }
  auto listing = list(dir.path());
  EXPECT_FALSE(listing.truncated);
  // Folders come before files, each group in byte order: "10.md" before "2.md", capitals before
  // "_x.md", that before small letters. The photos folder, with only a picture in it, is absent,
  // while empty and only-skipped stay. The invalid byte in the last markdown name is shown as
  // U+FFFD. Six folders come first, so index 6 below is "10.md".
  EXPECT_EQ(shape(listing.entries),
            "Dist/[d.md] Notes/[x.md] Target/[t.md] empty/[] holds-empty/[inner/[]] only-skipped/[] "
            "10.md 2.md A.md README.MD Zeta.md _x.md alpha.md b.md bad\xEF\xBF\xBD.md guide.Markdown");

  Json j = lq::documents::folder_listing_json(listing);
  const Json& notes = j["entries"][1];
  // A file has no "children" key, whereas a folder carries one.
  EXPECT_EQ(notes.dump(), R"({"name":"Notes","path":")" + dir.path() + R"(/Notes","isDir":true,"children":[{"name":"x.md","path":")" +
                              dir.path() + R"(/Notes/x.md","isDir":false}]})");
  // The top-level path is used as sent: a trailing separator is not doubled.
  EXPECT_EQ(list(dir.path() + "/").entries[6].path, dir.path() + "/10.md");
}

// A link to a folder is dropped when its name is not markdown; "docs.md" is listed, but as a file
// without children.
TEST(FolderListing, LinksAreNeverFollowed) {
  TempDir dir;
  dir.put("real/inside.md", "x");
  fs::create_directory_symlink(dir / "real", dir / "docs");
  fs::create_directory_symlink(dir / "real", dir / "docs.md");
  EXPECT_EQ(shape(list(dir.path()).entries), "real/[inside.md] docs.md");
}

TEST(FolderListing, DepthLimit) {
  TempDir dir;
  std::string rel;
  // Puts one file on each of seven levels and leaves rel pointing at the deepest folder.
  for (int d = 1; d <= 7; ++d) {
    rel += "d" + std::to_string(d) + "/";
    dir.put(rel + "f.md", "x");
  }
  auto seven = list(dir.path());
  EXPECT_FALSE(seven.truncated);
  EXPECT_EQ(shape(seven.entries), "d1/[d2/[d3/[d4/[d5/[d6/[d7/[f.md] f.md] f.md] f.md] f.md] f.md] f.md]");
  // An eighth level sets the truncated flag, and d8 itself is not listed, so the shape stays as it
  // was.
  dir.put(rel + "d8/deep.md", "x");
  auto eight = list(dir.path());
  EXPECT_TRUE(eight.truncated);
  EXPECT_EQ(shape(eight.entries), shape(seven.entries));
}

TEST(FolderListing, EntryBudget) {
  TempDir dir;
  // Starting at 10000 keeps all numbers five digits long, so name order equals number order:
  // f10000 to f14999.
  for (int i = 0; i < 5000; ++i) dir.put("f" + std::to_string(10000 + i) + ".md");
  auto exact = list(dir.path());
  EXPECT_EQ(exact.entries.size(), 5000u);
  EXPECT_FALSE(exact.truncated);
  // The new file sorts first and pushes out f14999, so the budget is spent in sorted order.
  // Exactly 5000 entries fit without truncation; one more sets the flag.
  dir.put("f09999.md");
  auto over = list(dir.path());
  EXPECT_TRUE(over.truncated);
  ASSERT_EQ(over.entries.size(), 5000u);
  EXPECT_EQ(over.entries.front().name, "f09999.md");
  EXPECT_EQ(over.entries.back().name, "f14998.md");

  // The folder that encloses the point where the budget ran out stays listed.
  TempDir nested;
  // All 5000 places go to the children, so the enclosing folder does not use one up.
  for (int i = 0; i < 5001; ++i) nested.put("a/f" + std::to_string(10000 + i) + ".md");
  auto n = list(nested.path());
  EXPECT_TRUE(n.truncated);
  ASSERT_EQ(n.entries.size(), 1u);
  EXPECT_EQ(n.entries[0].children.size(), 5000u);
}

TEST(FolderListing, FailuresGoThroughTheReadMap) {
  TempDir dir;
  std::string file = dir.put("file.md", "x");
  struct Case {
    std::string path;
    AppError kind;
  } cases[] = {{dir / "missing", AppError::NotFound}, {file, AppError::ReadFailed}, {"", AppError::NotFound}};
  for (const Case& c : cases) {
    // Captured anew for each case, so each log check sees the output of one call.
    testing::internal::CaptureStderr();
    auto r = lq::documents::list_markdown_folder(c.path);
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(r.ok()) << c.path;
    EXPECT_EQ(r.error(), c.kind) << c.path;
    EXPECT_EQ(log.rfind("[lumenquill] io error: ", 0), 0u);
  }
}

// One locked folder two levels down yields an error, not a partial listing with the truncated
// flag.
TEST(FolderListing, AnUnreadableSubfolderFailsTheWholeWalk) {
  TempDir dir;
  dir.put("sub/locked/x.md", "x");
  chmod((dir / "sub/locked").c_str(), 0);
  // Starts with an error that the last check rejects, so the test cannot pass unless the lambda
  // has assigned r.
  lq::Result<lq::documents::FolderListing> r = AppError::Unknown;
  testing::internal::CaptureStderr();
  // Permissions bind root only through another user.
  ASSERT_TRUE(lq::test::as_ordinary_user({dir.path()}, [&] { r = lq::documents::list_markdown_folder(dir.path()); }));
  testing::internal::GetCapturedStderr();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), AppError::PermissionDenied);
}
