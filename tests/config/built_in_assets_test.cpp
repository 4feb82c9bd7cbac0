/*
 * Tests the built-in asset table in two ways. The generated table is compared with the fixture
 * folder it was made from: the files are read from disk, keyed like the table, and matched for
 * count, order, size and content. Damaged streams and a large file come from a builder instead;
 * the table only refers to the builder's strings, so the builder has to outlive it.
 */
#include "config/built_in_assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "config/asset_table_builder.h"

namespace {

namespace fs = std::filesystem;
using lq::config::built_in_assets;

// Found beside this source file through __FILE__, so the sources must be reachable at run time
// under the path used to compile.
fs::path fixture_folder() { return fs::path(__FILE__).parent_path() / "fixture-assets"; }

// Key -> bytes of every file of the fixture folder, the table's source.
std::map<std::string, std::string> fixture_files() {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(fixture_folder())) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    // For an empty file this sets the fail bit on bytes, but str() still returns the empty string
    // that is wanted.
    bytes << in.rdbuf();
    files["/" + e.path().lexically_relative(fixture_folder()).generic_string()] = bytes.str();
  }
  return files;
}

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(BuiltInAssets, TheGeneratedTableHoldsEveryFileOfItsFolderInKeyOrder) {
  const auto files = fixture_files();
  const auto& table = built_in_assets();
  // Has to stop the test on a mismatch, since the loop below advances file without checking for
  // the end.
  ASSERT_EQ(table.entries().size(), files.size());
  auto file = files.begin();
  for (const auto& entry : table.entries()) {
    EXPECT_EQ(entry.key, file->first);
    EXPECT_EQ(entry.plain_size, file->second.size()) << entry.key;
    ++file;
  }
}

TEST(BuiltInAssets, EveryKeyIsFoundAndReadsBackItsFileExactly) {
  const auto& table = built_in_assets();
  for (const auto& [key, bytes] : fixture_files()) {
    const auto* entry = table.lookup(key);
    ASSERT_NE(entry, nullptr) << key;
    EXPECT_EQ(entry->key, key);
    const auto plain = table.read(key);
    ASSERT_TRUE(plain) << key;
    EXPECT_EQ(text(*plain), bytes) << key;
  }
}

TEST(BuiltInAssets, KeysNotInTheTableAreRefusedByTheKeyComparison) {
  const auto& table = built_in_assets();
  // The index maps an unknown key to some slot as well, so only comparing the stored key can tell
  // these apart.
  for (std::string_view key : {"", "/", "index.html", "/index.htm", "/index.html/", "/INDEX.HTML",
                               "/assets/main-Fx1.jsx", "/fonts", "/no/such/file.js"}) {
    EXPECT_EQ(table.lookup(key), nullptr) << key;
    EXPECT_FALSE(table.read(key)) << key;
  }
  EXPECT_EQ(table.lookup(std::string_view("/index.html\0", 12)), nullptr);
}

TEST(BuiltInAssets, EveryFileIsStoredCompressedAndTheTotalsAddUp) {
  const auto& table = built_in_assets();
  size_t stored = 0, plain = 0;
  for (const auto& e : table.entries()) {
    EXPECT_FALSE(e.stored.empty()) << e.key;  // even an empty file is one Brotli stream
    stored += e.stored.size();
    plain += e.plain_size;
  }
  EXPECT_EQ(table.stored_bytes(), stored);
  EXPECT_EQ(table.plain_bytes(), plain);
}

TEST(BuiltInAssets, EachReadIsAFreshBuffer) {
  const auto& table = built_in_assets();
  auto first = table.read("/index.html");
  ASSERT_TRUE(first && !first->empty());
  (*first)[0] = 'X';
  EXPECT_EQ(text(*table.read("/index.html")).front(), '<');
}

TEST(BuiltInAssets, DamagedStreamsReadAsNone) {
  // The text is 12 bytes long, so the recorded sizes 5 and 40 below are too small and too large
  // for the same good stream.
  const std::string good = lq::test::brotli("hello, world");
  lq::test::AssetTableBuilder builder;
  builder.add("/ok.txt", "hello, world")
      .add_raw("/garbage.txt", "not a brotli stream at all", 12)
      .add_raw("/truncated.txt", good.substr(0, good.size() - 2), 12)
      .add_raw("/longer-than-recorded.txt", good, 5)
      .add_raw("/shorter-than-recorded.txt", good, 40)
      .add_raw("/empty-stream.txt", "", 0);
  const auto table = builder.build();
  EXPECT_EQ(text(*table.read("/ok.txt")), "hello, world");
  for (std::string_view key : {"/garbage.txt", "/truncated.txt", "/longer-than-recorded.txt",
                               "/shorter-than-recorded.txt", "/empty-stream.txt"}) {
    // Finding the entry shows that the failure comes from reading the stream and not from a
    // missing key.
    EXPECT_NE(table.lookup(key), nullptr) << key;
    EXPECT_FALSE(table.read(key)) << key;
  }
}

TEST(BuiltInAssets, AnEmptyTableFindsNothing) {
  const lq::config::BuiltInAssets table;
  EXPECT_EQ(table.lookup("/index.html"), nullptr);
  EXPECT_FALSE(table.read("/index.html"));
  EXPECT_EQ(table.stored_bytes(), 0u);
}

TEST(BuiltInAssets, ABigFileRoundTrips) {
  std::string big;
  // The unsigned factor makes the product wrap modulo 2^32, which is well defined and gives
  // scattered digits.
  for (int i = 0; big.size() < 3'000'000; ++i) big += "line " + std::to_string(i * 2654435761u) + "\n";
  lq::test::AssetTableBuilder builder;
  const auto table = builder.add("/big.js", big).build();
  const auto plain = table.read("/big.js");
  ASSERT_TRUE(plain);
  // Compared inside EXPECT_TRUE, so that a failure doesn't print about three million bytes twice.
  EXPECT_TRUE(text(*plain) == big);
}

}  // namespace
