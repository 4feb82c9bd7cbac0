/*
 * Finds a built-in file by its path and unpacks it on demand. A lookup derives bucket and slot
 * from one hash of the key, then compares keys before an entry is accepted for decompression.
 * Seed, displacements and slots must come from one index build over these entries in this order,
 * or stored keys are missed.
 */
#include "config/built_in_assets.h"

#include <brotli/decode.h>

#include "config/asset_index.h"

namespace lq::config {

const AssetEntry* BuiltInAssets::lookup(std::string_view key) const {
  // A default-constructed table stops here, so no bucket or slot is computed from a count of zero.
  if (slots_.empty() || displacements_.empty()) return nullptr;
  const uint64_t h = asset_key_hash(key, seed_);
  const uint32_t bucket = asset_bucket(h, static_cast<uint32_t>(displacements_.size()));
  const uint32_t slot = asset_slot(h, displacements_[bucket], static_cast<uint32_t>(slots_.size()));
  const uint32_t at = slots_[slot];
  if (at >= entries_.size()) return nullptr;
  const AssetEntry& entry = entries_[at];
  // An unknown key can land on an occupied slot too; this comparison is what rejects it.
  return entry.key == key ? &entry : nullptr;
}

std::optional<std::vector<uint8_t>> BuiltInAssets::read(std::string_view key) const {
  const AssetEntry* entry = lookup(key);
  if (!entry) return std::nullopt;
  return decompress_asset(*entry);
}

size_t BuiltInAssets::stored_bytes() const {
  size_t total = 0;
  for (const auto& e : entries_) total += e.stored.size();
  return total;
}

size_t BuiltInAssets::plain_bytes() const {
  size_t total = 0;
  for (const auto& e : entries_) total += e.plain_size;
  return total;
}

std::optional<std::vector<uint8_t>> decompress_asset(const AssetEntry& entry) {
  // One byte more than recorded, so a stream that decodes longer than its
  // record shows up as a length mismatch instead of being cut short.
  std::vector<uint8_t> out(entry.plain_size + 1);
  // Holds the buffer's room going in and the decoded length coming out. With a plain size of 10
  // the room is 11, so a stream of 11 bytes gives 11 and is refused.
  size_t decoded = out.size();
  const auto result = BrotliDecoderDecompress(entry.stored.size(),
                                              reinterpret_cast<const uint8_t*>(entry.stored.data()),
                                              &decoded, out.data());
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.plain_size) return std::nullopt;
  out.resize(decoded);
  return out;
}

}  // namespace lq::config
