/*
 * Tests how a request path becomes an answer. The path is first normalised: query and fragment are
 * cut, the leading slash and one trailing slash go, percent escapes are decoded and ill-formed
 * UTF-8 is repaired. The result is then tried as a key, with ".html" added, and with "/index.html"
 * added; the first one that reads back wins. If none does, the editor page /index.html answers
 * with status 200, and 404 is left for a table where that page can't be read either.
 */
#include "config/page_request.h"

#include <gtest/gtest.h>

#include "config/asset_table_builder.h"
#include "config/built_in_assets.h"

namespace {

using lq::config::answer_page_request;
using lq::config::built_in_assets;
using lq::config::normalize_request_path;

struct Case {
  std::string_view path;
  std::string_view key;   // the file that answers
  std::string_view mime;
};

void expect_answers(const Case& c) {
  const auto r = answer_page_request(built_in_assets(), c.path);
  EXPECT_EQ(r.status, 200) << c.path;
  EXPECT_EQ(r.key, c.key) << c.path;
  EXPECT_EQ(r.mime, c.mime) << c.path;
  // The expected bytes come from the same table, so c.key must name a readable file; a wrong key
  // in a row stops here and doesn't reach the comparison.
  const auto expected = built_in_assets().read(c.key);
  ASSERT_TRUE(expected) << c.key;
  EXPECT_TRUE(r.bytes == *expected) << c.path;
}

TEST(PageRequest, PagesByAddress) {
  // "/settings/" loses its slash and then matches with ".html" added, while "/docs" has no
  // docs.html and goes on to "/docs/index.html".
  for (const Case& c : std::initializer_list<Case>{
           {"/", "/index.html", "text/html"},
           {"", "/index.html", "text/html"},
           {"/index.html", "/index.html", "text/html"},
           {"/index", "/index.html", "text/html"},
           {"/settings.html", "/settings.html", "text/html"},
           {"/settings", "/settings.html", "text/html"},
           {"/settings/", "/settings.html", "text/html"},
           {"settings", "/settings.html", "text/html"},
           {"/settings.html?section=spelling", "/settings.html", "text/html"},
           {"/drag-ghost.html", "/drag-ghost.html", "text/html"},
           {"/docs", "/docs/index.html", "text/html"},
           {"/docs/", "/docs/index.html", "text/html"},
           {"/guide", "/guide.html", "text/html"},  // "path.html" before "path/index.html"
           {"/guide/index.html", "/guide/index.html", "text/html"},
       })
    expect_answers(c);
}

TEST(PageRequest, FilesWithTheirContentTypes) {
  for (const Case& c : std::initializer_list<Case>{
           {"/assets/main-Fx1.js", "/assets/main-Fx1.js", "text/javascript"},
           {"/assets/chunk.mjs", "/assets/chunk.mjs", "text/javascript"},
           {"/assets/theme-Fx2.css", "/assets/theme-Fx2.css", "text/css"},
           {"/assets/data.json", "/assets/data.json", "application/json"},
           {"/assets/module.wasm", "/assets/module.wasm", "application/wasm"},
           {"/fonts/Sample-Variable.woff2", "/fonts/Sample-Variable.woff2", "font/woff2"},
           {"/fonts/LICENSE.txt", "/fonts/LICENSE.txt", "text/plain"},
           {"/branding/mark.svg", "/branding/mark.svg", "image/svg+xml"},
           {"/icon.png", "/icon.png", "image/png"},
           {"/icon.png/", "/icon.png", "image/png"},
           {"/assets/empty.txt", "/assets/empty.txt", "text/plain"},
           // No known extension: the bytes decide.
           {"/assets/picture-without-extension", "/assets/picture-without-extension", "image/png"},
           {"/assets/README", "/assets/README", "text/plain"},
           {"/assets/every-byte.bin", "/assets/every-byte.bin", "application/octet-stream"},
       })
    expect_answers(c);
}

TEST(PageRequest, PercentEncodedPathsAreDecodedFirst) {
  // For "/settings%2F" nothing is trimmed, decoding gives "settings/", and no key is "/settings/",
  // "/settings/.html" or "/settings//index.html", so the editor page answers.
  for (const Case& c : std::initializer_list<Case>{
           {"/fonts/Sample%2DVariable.woff2", "/fonts/Sample-Variable.woff2", "font/woff2"},
           {"/%69%63%6f%6E.png", "/icon.png", "image/png"},
           {"/assets%2Fdata.json", "/assets/data.json", "application/json"},
           {"/assets/na%C3%AFve%20name.txt", "/assets/naïve name.txt", "text/plain"},
           {"/assets/100%25.txt", "/assets/100%.txt", "text/plain"},
           // A "%" without two hex digits after it is an ordinary character.
           {"/assets/100%.txt", "/assets/100%.txt", "text/plain"},
           // The trailing "/" is removed before decoding, so an encoded one stays.
           {"/settings%2F", "/index.html", "text/html"},
       })
    expect_answers(c);
}

TEST(PageRequest, UnknownOrHostilePathsGetTheEditorPage) {
  // The decoded text is looked up as it stands, so "/%2e%2e/" becomes "/../" and matches no key.
  for (std::string_view path : {
           "/assets/missing-Zz9.js",
           "/assets/main-Fx1.js.map",
           "/ICON.PNG",
           "/settings//",          // only one trailing "/" is removed
           "//",
           "/assets/../index.html",  // no path resolution: not a key
           "/../../../etc/passwd",
           "/%2e%2e/%2e%2e/etc/passwd",
           "/..%2F..%2Fetc%2Fpasswd",
           "/assets/%ZZ.js",
           "/%",
           "/%4",
           "/%%%",
           "/assets/%FF%FE.js",       // decodes to ill-formed UTF-8
           "/assets/\xC3(.js",        // ill-formed UTF-8 as given
           "/%00",
           "/index.html%00.js",
           "/assets/main-Fx1.js#x",
       }) {
    const auto r = answer_page_request(built_in_assets(), path);
    EXPECT_EQ(r.status, 200) << path;
    // Status 200 alone doesn't show that a file was found; the key does. The path ending in "#x"
    // is the one exception in the list, since its fragment is cut and the name of a real file
    // remains.
    EXPECT_EQ(r.key, path == "/assets/main-Fx1.js#x" ? "/assets/main-Fx1.js" : "/index.html") << path;
  }
}

TEST(PageRequest, NormalisedPaths) {
  // Query, fragment and one trailing slash go before decoding, so "%3F" and "%2F" survive as "?"
  // and "/". Decoding runs once from the left: in "%%41" the first "%" isn't followed by two hex
  // digits and stays, then "%41" gives "A". Results have no leading slash, and an empty one
  // becomes "index.html".
  for (const auto& [in, out] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"/", "index.html"},
           {"", "index.html"},
           {"/a/", "a"},
           {"/a//", "a/"},
           {"a", "a"},
           {"/a%2Fb", "a/b"},
           {"/a%2F", "a/"},
           {"/%C3%A9", "é"},
           {"/%c3%a9", "é"},
           {"/%FF", "\xEF\xBF\xBD"},
           {"/%E2%82", "\xEF\xBF\xBD"},
           {"/%E2%82x", "\xEF\xBF\xBDx"},
           {"/%", "%"},
           {"/%4", "%4"},
           {"/%G0", "%G0"},
           {"/%%41", "%A"},
           {"/x?y=1", "x"},
           {"/x#frag", "x"},
           {"/%3F", "?"},
       })
    EXPECT_EQ(normalize_request_path(in), out) << in;
}

TEST(PageRequest, AStreamThatDoesNotDecompressFallsThroughToTheNextCandidate) {
  lq::test::AssetTableBuilder builder;
  const auto table = builder.add("/index.html", "<!doctype html>editor")
                         .add_raw("/settings", "damaged", 10)
                         .add("/settings.html", "<!doctype html>settings")
                         .add_raw("/broken.html", "damaged", 10)
                         .build();
  // "/settings" is a key but its stream is damaged, so the search moves on to "/settings.html".
  // For "/broken" the damaged "/broken.html" is passed over too, and the editor page is left.
  EXPECT_EQ(answer_page_request(table, "/settings").key, "/settings.html");
  EXPECT_EQ(answer_page_request(table, "/broken").key, "/index.html");
  EXPECT_EQ(answer_page_request(table, "/broken.html").key, "/index.html");
}

TEST(PageRequest, WithoutAnEditorPageAnUnknownPathIsNotFound) {
  lq::test::AssetTableBuilder builder;
  // The editor page exists as a key but can't be read, which counts as having none; the 404 answer
  // then carries neither bytes nor a key.
  const auto table = builder.add("/a.css", "a{}").add_raw("/index.html", "damaged", 3).build();
  const auto missing = answer_page_request(table, "/nothing");
  EXPECT_EQ(missing.status, 404);
  EXPECT_TRUE(missing.bytes.empty());
  EXPECT_TRUE(missing.key.empty());
  EXPECT_EQ(answer_page_request(table, "/a.css").mime, "text/css");
  EXPECT_EQ(answer_page_request(lq::config::BuiltInAssets{}, "/").status, 404);
}

}  // namespace
