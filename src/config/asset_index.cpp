/*
 * Builds the table that gives each key its own slot. build_asset_index rejects repeated keys and
 * then tries seeds in turn; try_seed groups the hashed keys into buckets and seeks, for one bucket
 * after another, a displacement that sends all its members to free slots. A lookup has to repeat
 * the same hash, bucket and slot steps with the stored seed and key count, then compare the key,
 * since a string outside the list also lands on some slot.
 */
#include "config/asset_index.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace lq::config {

namespace {

constexpr uint64_t fnv_offset = 14695981039346656037ull;
constexpr uint64_t fnv_prime = 1099511628211ull;
constexpr uint64_t golden = 0x9E3779B97F4A7C15ull;

uint64_t splitmix64(uint64_t x) {
  x += golden;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Tries one seed; answers none when some bucket finds no displacement within
// the search limit (practically only when two keys share a 64-bit hash).
std::optional<AssetIndex> try_seed(std::span<const std::string_view> keys, uint64_t seed) {
  const auto n = static_cast<uint32_t>(keys.size());
  AssetIndex index;
  index.seed = seed;
  index.displacements.assign(n, 0);
  index.slots.assign(n, 0);

  std::vector<uint64_t> hashes(n);
  std::vector<std::vector<uint32_t>> buckets(n);
  for (uint32_t i = 0; i < n; ++i) {
    hashes[i] = asset_key_hash(keys[i], seed);
    buckets[asset_bucket(hashes[i], n)].push_back(i);
  }
  // Largest buckets first: they are the hardest to place.
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return buckets[a].size() > buckets[b].size(); });

  std::vector<bool> taken(n, false);
  std::vector<uint32_t> chosen;
  constexpr uint32_t max_displacement = 1u << 20;
  for (uint32_t b : order) {
    const auto& members = buckets[b];
    // The order is by falling size, so all later buckets are empty too; their displacement stays
    // 0.
    if (members.empty()) break;
    bool placed = false;
    for (uint32_t d = 0; d < max_displacement && !placed; ++d) {
      chosen.clear();
      bool fits = true;
      for (uint32_t k : members) {
        uint32_t s = asset_slot(hashes[k], d, n);
        // chosen catches two members of this bucket meeting in one slot, which taken cannot show
        // yet.
        if (taken[s] || std::find(chosen.begin(), chosen.end(), s) != chosen.end()) {
          fits = false;
          break;
        }
        chosen.push_back(s);
      }
      if (!fits) continue;
      // Slots are claimed only once the whole bucket fits, so a rejected displacement leaves
      // nothing to undo.
      for (size_t j = 0; j < members.size(); ++j) {
        taken[chosen[j]] = true;
        index.slots[chosen[j]] = members[j];
      }
      index.displacements[b] = d;
      placed = true;
    }
    if (!placed) return std::nullopt;
  }
  return index;
}

}  // namespace

uint64_t asset_key_hash(std::string_view key, uint64_t seed) {
  uint64_t h = fnv_offset ^ splitmix64(seed);
  for (unsigned char c : key) {
    h ^= c;
    h *= fnv_prime;
  }
  return splitmix64(h);
}

uint32_t asset_slot(uint64_t hash, uint32_t displacement, uint32_t slot_count) {
  return static_cast<uint32_t>(splitmix64(hash ^ (uint64_t{displacement} * golden)) % slot_count);
}

std::optional<AssetIndex> build_asset_index(std::span<const std::string_view> keys) {
  // Equal keys hash alike under every seed, so no displacement could part them.
  if (std::set<std::string_view>(keys.begin(), keys.end()).size() != keys.size()) return std::nullopt;
  // An index without slots must not be looked up: asset_bucket and asset_slot would divide by a
  // count of 0.
  if (keys.empty()) return AssetIndex{};
  for (uint64_t seed = 0; seed < 64; ++seed) {
    if (auto index = try_seed(keys, seed)) return index;
  }
  return std::nullopt;
}

}  // namespace lq::config
