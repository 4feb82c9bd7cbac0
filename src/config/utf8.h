#pragma once
// UTF-8 checks for text that comes from outside (request paths, file names).
#include <string>
#include <string_view>

namespace lq::config {

/// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or
/// code points above U+10FFFF).
bool is_valid_utf8(std::string_view text);

/// `text` with every maximal ill-formed subsequence replaced by U+FFFD, the
/// way browsers decode UTF-8; well-formed text comes back unchanged.
std::string to_valid_utf8(std::string_view text);

}  // namespace lq::config
