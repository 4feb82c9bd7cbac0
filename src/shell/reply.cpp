#include "shell/reply.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace lq::shell {

Json f32_json(float value) {
  if (!std::isfinite(value)) return nullptr;
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf - 1, value);
  *res.ptr = '\0';
  // The double nearest to the shortest f32 text prints back as that text.
  return std::strtod(buf, nullptr);
}

Json f64_json(double value) {
  if (!std::isfinite(value)) return nullptr;
  return value;
}

std::string write_json(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when invalid.
size_t utf8_seq_len(std::string_view s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  size_t n = s.size() - i;
  auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    auto c1 = static_cast<unsigned char>(s[i + 1]);
    if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
    if (c == 0xED && c1 >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    auto c1 = static_cast<unsigned char>(s[i + 1]);
    if (c == 0xF0 && c1 < 0x90) return 0;
    if (c == 0xF4 && c1 >= 0x90) return 0;
    return 4;
  }
  return 0;
}

// Index of the first byte that is not ASCII, scanning eight bytes at a time.
size_t ascii_prefix(std::string_view s) {
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (w & 0x8080808080808080ULL) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
  size_t i = ascii_prefix(s);
  while (i < s.size()) {
    size_t len = utf8_seq_len(s, i);
    if (!len) return false;
    i += len;
    if (len == 1) i += ascii_prefix(s.substr(i));
  }
  return true;
}

std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  size_t i = 0;
  while (i < s.size()) {
    size_t len = utf8_seq_len(s, i);
    if (len) {
      out.append(s.data() + i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      // Skip the maximal invalid prefix one byte at a time, continuation bytes with it.
      ++i;
      while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80 && !utf8_seq_len(s, i)) ++i;
    }
  }
  return out;
}

void make_utf8_valid(Json& value) {
  if (value.is_string()) {
    auto& s = value.get_ref<std::string&>();
    if (!is_valid_utf8(s)) s = utf8_lossy(s);
  } else if (value.is_array()) {
    for (auto& v : value) make_utf8_valid(v);
  } else if (value.is_object()) {
    bool bad_key = false;
    for (auto& [k, v] : value.items()) {
      if (!is_valid_utf8(k)) bad_key = true;
      make_utf8_valid(v);
    }
    if (bad_key) {
      Json fixed = Json::object();
      for (auto& [k, v] : value.items()) fixed[utf8_lossy(k)] = std::move(v);
      value = std::move(fixed);
    }
  }
}

}  // namespace lq::shell
