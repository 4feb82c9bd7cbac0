/*
 * Turns numbers and text into JSON that can be written. Non-finite doubles become null, and
 * invalid UTF-8 is repaired recursively through arrays and objects.
 */
#include "shell/commands/reply.h"

#include "base/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace lq::shell::commands {

Json f32_json(float value) { return lq::f32_json(value); }

Json f64_json(double value) {
  if (!std::isfinite(value)) return nullptr;
  return value;
}

// The stored files' writer (base/json_text.h), so that a number reads the same in a reply as in a
// stored file ("1.5e20").
std::string write_json(const Json& value) {
  // The copy and its repair are paid for only when the first attempt yields no text.
  if (std::optional<std::string> text = write_json_text(value, JsonLayout::Compact)) return std::move(*text);
  Json repaired = value;
  make_utf8_valid(repaired);
  return write_json_text(repaired, JsonLayout::Compact).value_or("null");
}

std::string utf8_lossy(std::string_view s) { return lq::to_valid_utf8(s, lq::Utf8Repair::LeadAndContinuations); }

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
    // A key cannot be changed in place, so the object is rebuilt in its old order. Two keys that
    // repair to the same text merge, and the later value wins.
    if (bad_key) {
      Json fixed = Json::object();
      for (auto& [k, v] : value.items()) fixed[utf8_lossy(k)] = std::move(v);
      value = std::move(fixed);
    }
  }
}

}  // namespace lq::shell::commands
