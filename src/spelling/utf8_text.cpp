#include "spelling/utf8_text.h"

#include <cstdint>

namespace lq::spelling {

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one code point at the start of s; len is set to the bytes it
// takes (1 for an invalid byte, which yields kInvalid).
char32_t decode(std::string_view s, size_t& len) {
  auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  len = 1;
  uint8_t c = b(0);
  if (c < 0x80) return c;
  size_t n;
  char32_t cp, min;
  if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F, min = 0x80;
  else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F, min = 0x800;
  else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07, min = 0x10000;
  else return kInvalid;
  if (s.size() < n) return kInvalid;
  for (size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return kInvalid;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
  len = n;
  return cp;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<uint8_t>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    if (decode(bytes.substr(i), len) == kInvalid) return false;
    i += len;
  }
  return true;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    size_t len;
    if (decode(bytes.substr(i), len) == kInvalid) out += "\xEF\xBF\xBD";
    else out.append(bytes.substr(i, len));
    i += len;
  }
  return out;
}

std::string_view trim_white_space(std::string_view text) {
  // Leading.
  while (!text.empty()) {
    size_t len;
    char32_t c = decode(text, len);
    if (c == kInvalid || !is_white_space(c)) break;
    text.remove_prefix(len);
  }
  // Trailing: step back to the start of the last code point.
  while (!text.empty()) {
    size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (static_cast<uint8_t>(text[start]) & 0xC0) == 0x80) --start;
    size_t len;
    char32_t c = decode(text.substr(start), len);
    if (c == kInvalid || start + len != text.size() || !is_white_space(c)) break;
    text.remove_suffix(len);
  }
  return text;
}

}  // namespace lq::spelling
