/*
 * Prepares values for JSON replies: numbers that JSON can hold, and text that is valid UTF-8.
 */
#include "shell/reply.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace lq::shell {

Json f32_json(float value) {
  if (!std::isfinite(value)) return nullptr;
  char buf[32];
  // Widening 0.1f directly would print 0.10000000149011612; going through its shortest text,
  // "0.1", gives 0.1. The last byte of buf is kept for the terminator.
  auto res = std::to_chars(buf, buf + sizeof buf - 1, value);
  *res.ptr = '\0';
  // The double nearest to the shortest f32 text prints back as that text.
  return std::strtod(buf, nullptr);
}

Json f64_json(double value) {
  if (!std::isfinite(value)) return nullptr;
  return value;
}

// With the replace handler, invalid UTF-8 becomes U+FFFD; the default handler would throw.
std::string write_json(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string utf8_lossy(std::string_view s) { return config::to_valid_utf8(s, config::Utf8Repair::LeadAndContinuations); }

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
    // Keys cannot be changed in place, so the object is rebuilt. When two keys are repaired to the
    // same text, the later value wins.
    if (bad_key) {
      Json fixed = Json::object();
      for (auto& [k, v] : value.items()) fixed[utf8_lossy(k)] = std::move(v);
      value = std::move(fixed);
    }
  }
}

}  // namespace lq::shell
