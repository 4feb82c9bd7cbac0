#pragma once
// Writing command replies.
//
// A reply is a Json value handed to the responder; the bridge turns it into
// the page's value. Records are written as objects with their camelCase keys
// in field order (ordered_json keeps insertion order, so a to_json that sets
// the keys in field order is enough). Helpers here:
//  - to_reply(value): Unit and empty optionals become null, floats go through
//    f32_json, vectors and optionals recurse, anything else through nlohmann's
//    to_json (write one with NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_ORDERED-like
//    code, keys in field order, floats via f32_json).
//  - f32_json: the shortest decimal that reads back as the same f32 (1.7f is
//    written 1.7), null when not finite.
//  - write_json: compact text; strings that are not valid UTF-8 are written
//    with U+FFFD in place of the bad bytes instead of throwing.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/utf8.h"
#include "base/app_error.h"
#include "base/json.h"

namespace lq::shell::commands {

Json f32_json(float value);
// A double that is not finite is written as null as well.
Json f64_json(double value);

// Compact JSON text that never throws on invalid UTF-8.
std::string write_json(const Json& value);

using lq::is_valid_utf8;
// `s` with one U+FFFD for each byte that begins no valid UTF-8 sequence
// together with the continuation bytes right after it.
std::string utf8_lossy(std::string_view s);
// Replaces invalid UTF-8 in every string and key of `value`, in place.
void make_utf8_valid(Json& value);

template <class T>
Json to_reply(T&& value);

namespace detail {
template <class T>
struct ReplyWriter {
  static Json write(T&& v) {
    if constexpr (std::is_same_v<std::decay_t<T>, float>)
      return f32_json(v);
    else if constexpr (std::is_same_v<std::decay_t<T>, double>)
      return f64_json(v);
    else
      return Json(std::forward<T>(v));
  }
};
template <>
struct ReplyWriter<Unit> {
  static Json write(Unit&&) { return nullptr; }
};
template <class T>
struct ReplyWriter<std::optional<T>> {
  static Json write(std::optional<T>&& v) {
    if (!v) return nullptr;
    return to_reply(std::move(*v));
  }
};
template <class T>
struct ReplyWriter<std::vector<T>> {
  static Json write(std::vector<T>&& v) {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, Unit>) {
      Json arr = Json::array();
      for (auto& x : v) arr.push_back(to_reply(std::move(x)));
      return arr;
    } else {
      Json arr = Json::array();
      arr.get_ref<Json::array_t&>().reserve(v.size());
      for (auto& x : v) arr.push_back(to_reply(std::move(x)));
      return arr;
    }
  }
};
}  // namespace detail

template <class T>
Json to_reply(T&& value) {
  using V = std::remove_cvref_t<T>;
  V copy_or_move = std::forward<T>(value);
  return detail::ReplyWriter<V>::write(std::move(copy_or_move));
}

}  // namespace lq::shell::commands
