#pragma once
// The perfect-hash index of the built-in asset table.
//
// Hash and displace: a key's 64-bit hash picks a bucket; the bucket's
// displacement, mixed into the same hash, picks the key's slot. The build
// step chooses displacements so that every key of the table lands in a slot
// of its own, so a lookup is one hash, two array reads and one key compare.
// The build tool and the program share this file, so both hash the same way.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lq::config {

/// 64-bit hash of a key's bytes under a seed (FNV-1a, then a splitmix64 finish).
uint64_t asset_key_hash(std::string_view key, uint64_t seed);

/// Bucket of a key hash among `bucket_count` buckets.
inline uint32_t asset_bucket(uint64_t hash, uint32_t bucket_count) {
  return static_cast<uint32_t>(hash % bucket_count);
}

/// Slot of a key hash among `slot_count` slots, under its bucket's displacement.
uint32_t asset_slot(uint64_t hash, uint32_t displacement, uint32_t slot_count);

/// A built index: `displacements` has one value per bucket, `slots` maps each
/// slot to the position of its key in the key list the index was built from.
struct AssetIndex {
  uint64_t seed = 0;
  std::vector<uint32_t> displacements;
  std::vector<uint32_t> slots;
};

/// Builds a minimal perfect-hash index over `keys` (one slot per key).
/// Answers none when the keys are not distinct (no index can exist then).
std::optional<AssetIndex> build_asset_index(std::span<const std::string_view> keys);

}  // namespace lq::config
