/*
 * Decodes, checks, repairs and trims UTF-8, with decode_at judging one sequence at a given
 * position. Its result drives the loops: a nonzero length is the step over a good sequence, and a
 * zero length marks an ill-formed one, whose bad_length is at least 1 so that a repair can still
 * advance.
 */
#include "base/utf8.h"

#include <cstdint>
#include <cstring>

namespace lq {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

bool is_continuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// Index of the first byte at or after `i` that is not ASCII, eight bytes at a time.
size_t skip_ascii(std::string_view s, size_t i) {
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t chunk;
    std::memcpy(&chunk, s.data() + i, 8);
    // A set top bit marks a non-ASCII byte somewhere in the chunk; the byte loop below finds it
    // and also covers a tail shorter than eight.
    if (chunk & 0x8080808080808080ULL) break;
  }
  while (i < s.size() && static_cast<uint8_t>(s[i]) < 0x80) ++i;
  return i;
}

// The decoder itself, inlined into the loops below so that validating long
// texts pays no call per character.
[[gnu::always_inline]] inline Utf8Sequence decode_at(std::string_view s, size_t at) {
  const auto b0 = static_cast<uint8_t>(s[at]);
  if (b0 < 0x80) return {1, b0, 0};
  size_t need;
  char32_t cp;
  uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
  // 0xC0 and 0xC1 could begin only overlong forms, so they end in the ill-formed case with stray
  // continuation bytes and 0xF5 and up.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return {0, 0, 1};
  }
  for (size_t k = 1; k <= need; ++k) {
    // k equals the number of bytes accepted so far, which is the subpart's length: E2 82 at the
    // end of the text gives 2, E0 80 gives 1.
    if (at + k >= s.size()) return {0, 0, k};
    const auto b = static_cast<uint8_t>(s[at + k]);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return {0, 0, k};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {need + 1, cp, 0};
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

Utf8Sequence decode_utf8(std::string_view text, size_t at) { return decode_at(text, at); }

bool is_valid_utf8(std::string_view text) {
  for (size_t i = skip_ascii(text, 0); i < text.size();) {
    const size_t n = decode_at(text, i).length;
    if (n == 0) return false;
    i = skip_ascii(text, i + n);
  }
  return true;
}

std::string to_valid_utf8(std::string_view text, Utf8Repair repair) {
  if (is_valid_utf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size();) {
    const Utf8Sequence seq = decode_at(text, i);
    if (seq.length != 0) {
      out.append(text.substr(i, seq.length));
      i += seq.length;
      continue;
    }
    out += replacement;
    // E2 82 before an "A" yields one, two and one U+FFFD in the order of these cases; E0 80 80
    // yields three, three and one.
    switch (repair) {
      case Utf8Repair::MaximalSubpart:
        i += seq.bad_length;
        break;
      case Utf8Repair::EachByte:
        ++i;
        break;
      case Utf8Repair::LeadAndContinuations:
        ++i;
        while (i < text.size() && is_continuation(text[i])) ++i;
        break;
    }
  }
  return out;
}

std::string_view trim_white_space(std::string_view text) {
  // Leading.
  while (!text.empty()) {
    const Utf8Sequence c = decode_at(text, 0);
    if (c.length == 0 || !is_white_space(c.code_point)) break;
    text.remove_prefix(c.length);
  }
  // Trailing: step back to the start of the last code point.
  while (!text.empty()) {
    size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && is_continuation(text[start])) --start;
    const Utf8Sequence c = decode_at(text, start);
    // The sequence must reach the end of the text: for a space followed by a stray 0x80 the step
    // back lands on the space, whose length 1 falls short, so nothing is trimmed.
    if (c.length == 0 || start + c.length != text.size() || !is_white_space(c.code_point)) break;
    text.remove_suffix(c.length);
  }
  return text;
}

}  // namespace lq
