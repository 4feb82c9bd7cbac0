#pragma once
// The pages and files built into the program, each stored as one Brotli
// stream and found by its path through a perfect-hash index.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lq::config {

/// One built-in file.
struct AssetEntry {
  /// The file's path: begins with "/", "/" between folders ("/assets/main-x.js").
  std::string_view key;
  /// The file's bytes as one Brotli stream.
  std::string_view stored;
  /// The length of the file's plain bytes.
  size_t plain_size = 0;
};

/// The table of built-in files with its perfect-hash index. It only refers to
/// its arrays (constants of the program file for the generated table), so it
/// is cheap to copy and costs nothing until a file is asked for.
class BuiltInAssets {
 public:
  constexpr BuiltInAssets() = default;
  /// `displacements`: one per bucket; `slots`: the entry position of each slot.
  /// Both come from `build_asset_index` over the entries' keys, in entry order.
  constexpr BuiltInAssets(std::span<const AssetEntry> entries, uint64_t seed,
                          std::span<const uint32_t> displacements, std::span<const uint32_t> slots)
      : entries_(entries), seed_(seed), displacements_(displacements), slots_(slots) {}

  /// Every entry, in the table's order.
  std::span<const AssetEntry> entries() const { return entries_; }

  /// The entry whose key is exactly `key` (byte for byte), or null.
  const AssetEntry* lookup(std::string_view key) const;

  /// The plain bytes of the file `key`, decompressed now into a new buffer
  /// (nothing is cached). None when the key is unknown or its stream does not
  /// decompress to exactly its recorded length.
  std::optional<std::vector<uint8_t>> read(std::string_view key) const;

  /// Sum of the stored (compressed) sizes of all entries.
  size_t stored_bytes() const;
  /// Sum of the plain sizes of all entries.
  size_t plain_bytes() const;

 private:
  std::span<const AssetEntry> entries_;
  uint64_t seed_ = 0;
  std::span<const uint32_t> displacements_;
  std::span<const uint32_t> slots_;
};

/// Decompresses one stored entry; none when the stream is damaged or its
/// length differs from the recorded plain size.
std::optional<std::vector<uint8_t>> decompress_asset(const AssetEntry& entry);

/// The table built into this executable from the front-end build. The program
/// links the generated table of `dist/` (target lq_assets); the unit tests link
/// a small table built from `tests/config/fixture-assets/` instead.
const BuiltInAssets& built_in_assets();

}  // namespace lq::config
