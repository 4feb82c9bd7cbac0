/*
 * Tests the index that gives each asset key a slot of its own. A key is hashed with the index's
 * seed, the hash picks a bucket, and the bucket's displacement together with the hash picks the
 * slot, which holds the key's position in the input. The tests repeat that path by hand for many
 * key sets.
 */
#include "config/asset_index.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using lq::config::asset_bucket;
using lq::config::asset_key_hash;
using lq::config::asset_slot;
using lq::config::build_asset_index;

uint32_t slot_of(const lq::config::AssetIndex& index, std::string_view key) {
  const uint64_t h = asset_key_hash(key, index.seed);
  const uint32_t b = asset_bucket(h, static_cast<uint32_t>(index.displacements.size()));
  return asset_slot(h, index.displacements[b], static_cast<uint32_t>(index.slots.size()));
}

// Every key must land in a slot of its own that points back at it.
void expect_perfect(const std::vector<std::string>& owned) {
  std::vector<std::string_view> keys(owned.begin(), owned.end());
  const auto index = build_asset_index(keys);
  ASSERT_TRUE(index) << keys.size() << " keys";
  ASSERT_EQ(index->slots.size(), keys.size());
  std::set<uint32_t> used;
  for (uint32_t i = 0; i < keys.size(); ++i) {
    const uint32_t s = slot_of(*index, keys[i]);
    EXPECT_EQ(index->slots[s], i) << keys[i];
    used.insert(s);
  }
  // With as many slots as keys, this count also shows that no slot is left over.
  EXPECT_EQ(used.size(), keys.size());
}

TEST(AssetIndex, EveryKeyGetsItsOwnSlotForManyTableSizes) {
  for (size_t n : {1u, 2u, 3u, 7u, 30u, 31u, 100u, 257u, 1000u}) {
    std::vector<std::string> keys;
    for (size_t i = 0; i < n; ++i) keys.push_back("/assets/chunk-" + std::to_string(i * 7919) + ".js");
    expect_perfect(keys);
  }
}

TEST(AssetIndex, KeysThatDifferInOneByteOrByLengthOrByANulAreSeparated) {
  // The explicit lengths keep the bytes after the NUL; without them both strings would be "/a".
  expect_perfect({"", "/", "/a", "/b", "/ab", "/ba", std::string("/a\0b", 4), std::string("/a\0c", 4),
                  "/index.html", "/index.htm", "/index.html/", "/Index.html"});
}

TEST(AssetIndex, RepeatedKeysHaveNoIndex) {
  // Equal keys have equal hashes under every seed, so they can't get separate slots and the build
  // returns none.
  std::vector<std::string_view> keys{"/a", "/b", "/a"};
  EXPECT_FALSE(build_asset_index(keys));
}

TEST(AssetIndex, AnEmptyKeySetHasAnEmptyIndex) {
  const auto index = build_asset_index({});
  ASSERT_TRUE(index);
  EXPECT_TRUE(index->slots.empty());
}

TEST(AssetIndex, TheSeedChangesTheHash) {
  EXPECT_NE(asset_key_hash("/index.html", 0), asset_key_hash("/index.html", 1));
  EXPECT_EQ(asset_key_hash("/index.html", 3), asset_key_hash("/index.html", 3));
}

}  // namespace
