/*
 * Works byte by byte, so a multi-byte character becomes several escapes: "é" (C3 A9) gives
 * "%C3%A9".
 */
#include "base/percent_encoding.h"

namespace lq {

namespace {

bool unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string percent_encode(std::string_view text, std::string_view also_keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Taking each byte as unsigned char keeps c >> 4 within 0..15 for bytes from 0x80 up.
  for (unsigned char c : text) {
    if (unreserved(c) || also_keep.find(char(c)) != std::string_view::npos) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace lq
