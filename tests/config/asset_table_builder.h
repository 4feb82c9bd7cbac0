#pragma once
// Builds an asset table at run time, for tests that need entries the
// generated fixture table cannot hold (damaged streams, missing pages).
#include <brotli/encode.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "config/asset_index.h"
#include "config/built_in_assets.h"

namespace lq::test {

inline std::string brotli(std::string_view plain) {
  std::string out(BrotliEncoderMaxCompressedSize(plain.size()) + 64, '\0');
  size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                        reinterpret_cast<const uint8_t*>(plain.data()), &size,
                        reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

/// Owns the keys, streams and index that a BuiltInAssets view refers to.
class AssetTableBuilder {
 public:
  /// Adds a well-formed entry holding `plain`.
  AssetTableBuilder& add(std::string key, std::string_view plain) {
    return add_raw(std::move(key), brotli(plain), plain.size());
  }
  /// Adds an entry with exactly these stored bytes and recorded plain size.
  AssetTableBuilder& add_raw(std::string key, std::string stored, size_t plain_size) {
    keys_.push_back(std::move(key));
    stored_.push_back(std::move(stored));
    sizes_.push_back(plain_size);
    return *this;
  }
  config::BuiltInAssets build() {
    entries_.clear();
    std::vector<std::string_view> keys;
    for (size_t i = 0; i < keys_.size(); ++i) {
      entries_.push_back({keys_[i], stored_[i], sizes_[i]});
      keys.push_back(keys_[i]);
    }
    index_ = config::build_asset_index(keys).value();
    return config::BuiltInAssets(entries_, index_.seed, index_.displacements, index_.slots);
  }

 private:
  std::deque<std::string> keys_, stored_;
  std::vector<size_t> sizes_;
  std::vector<config::AssetEntry> entries_;
  config::AssetIndex index_;
};

}  // namespace lq::test
