/*
 * Repairs invalid UTF-8 and trims Unicode white space; the trimmed result is a view into the
 * caller's bytes, which must outlive it.
 */
#include "spelling/utf8_text.h"

#include <cstdint>

namespace lq::spelling {

namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

std::string lossy_utf8(std::string_view bytes) { return lq::to_valid_utf8(bytes, lq::Utf8Repair::EachByte); }

std::string_view trim_white_space(std::string_view text) {
  // Leading.
  while (!text.empty()) {
    const lq::Utf8Sequence c = lq::decode_utf8(text, 0);
    if (c.length == 0 || !is_white_space(c.code_point)) break;
    text.remove_prefix(c.length);
  }
  // Trailing: step back to the start of the last code point.
  while (!text.empty()) {
    // For "a" followed by E3 80 80 (U+3000), start moves from 3 to 1 and the three bytes are
    // removed together.
    size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (static_cast<uint8_t>(text[start]) & 0xC0) == 0x80) --start;
    const lq::Utf8Sequence c = lq::decode_utf8(text, start);
    // A sequence that ends before the last byte has a stray byte after it: in 20 80 the space is
    // kept.
    if (c.length == 0 || start + c.length != text.size() || !is_white_space(c.code_point)) break;
    text.remove_suffix(c.length);
  }
  return text;
}

}  // namespace lq::spelling
