/*
 * Reads JSON text into a Json value and writes one back. For reading, parse_json_strict lets the
 * library's parser walk the text through CountingIter and send its events to StrictBuilder, which
 * assembles the value; both share one byte counter, so the builder can place its own errors. For
 * writing, write_json_text recurses through write_value, which hands strings to write_string and
 * floats to format_f64. Both float formatters end in layout_number. A failure in either direction
 * yields no value, and the partial result is dropped.
 */
#include "base/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/utf8.h"

namespace lq {

namespace {

// Walks the text byte by byte and counts what the reader has consumed, so
// errors found by the builder (depth, repeated keys) can name a position.
struct CountingIter {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* p = nullptr;
  // Held by pointer because the parser works on copies of the iterator, and each copy must advance
  // the one counter that the builder reads.
  size_t* consumed = nullptr;

  reference operator*() const { return *p; }
  CountingIter& operator++() {
    ++p;
    ++*consumed;
    return *this;
  }
  CountingIter operator++(int) {
    CountingIter old = *this;
    ++*this;
    return old;
  }
  bool operator==(const CountingIter& o) const { return p == o.p; }
  bool operator!=(const CountingIter& o) const { return p != o.p; }
};

std::string position_text(std::string_view text, size_t consumed) {
  if (consumed > text.size()) consumed = text.size();
  size_t line = 1;
  size_t line_start = 0;
  for (size_t i = 0; i < consumed; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  size_t column = consumed - line_start;
  if (column == 0) column = 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Builds the value from the reader's events, like nlohmann's own DOM builder,
// with a depth limit and the chosen treatment of repeated keys.
class StrictBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  StrictBuilder(std::string_view text, const size_t* consumed, DuplicateKeys duplicates)
      : text_(text), consumed_(consumed), duplicates_(duplicates) {}

  bool null() { return put(Json(nullptr)) != nullptr; }
  bool boolean(bool v) { return put(Json(v)) != nullptr; }
  bool number_integer(number_integer_t v) { return put(Json(v)) != nullptr; }
  bool number_unsigned(number_unsigned_t v) { return put(Json(v)) != nullptr; }
  bool number_float(number_float_t v, const string_t&) { return put(Json(v)) != nullptr; }
  bool string(string_t& v) { return put(Json(std::move(v))) != nullptr; }
  bool binary(binary_t&) { return fail("binary values are not JSON"); }

  bool start_object(std::size_t) {
    if (!enter()) return false;
    Json* j = put(Json::object());
    // The pointer stays good while this container is open: new elements go only to the innermost
    // open container, so the storage holding this one does not grow before end_object pops it.
    stack_.push_back(j);
    keys_.emplace_back();
    return true;
  }
  bool key(string_t& k) {
    if (duplicates_ == DuplicateKeys::Reject) {
      // The set holds the keys seen so far in the innermost open object. insert copies k, which is
      // still needed for the message and for pending_key_.
      if (!keys_.back().insert(k).second) return fail("duplicate key \"" + k + "\"");
    }
    // One pending key is enough: the next event stores its value, or opens a container under it,
    // before another key can arrive.
    pending_key_ = std::move(k);
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    keys_.pop_back();
    --depth_;
    return true;
  }
  bool start_array(std::size_t) {
    if (!enter()) return false;
    Json* j = put(Json::array());
    stack_.push_back(j);
    // Arrays have no keys but push an empty set, so stack_ and keys_ keep the same height and
    // end_object can close both kinds.
    keys_.emplace_back();
    return true;
  }
  bool end_array() { return end_object(); }

  // The parser calls this only for errors it finds itself; when an event returns false it just
  // stops, so a message set by fail survives.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    std::string what = ex.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (!what.empty() && what[0] == '[') {
      auto close = what.find("] ");
      if (close != std::string::npos) what.erase(0, close + 2);
    }
    error_ = std::move(what);
    return false;
  }

  Json take_root() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  bool enter() {
    // The count includes the container being opened, so 127 nested arrays pass and the 128th is
    // refused.
    if (++depth_ >= kMaxJsonDepth) return fail("recursion limit exceeded");
    return true;
  }
  bool fail(const std::string& what) {
    error_ = "parse error at " + position_text(text_, *consumed_) + ": " + what;
    return false;
  }
  // Stores a value where the reader stands: as the root, at the end of the open array, or under
  // pending_key_. The returned pointer is never null and lets start_object and start_array have
  // the new container filled in place.
  Json* put(Json v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json* top = stack_.back();
    if (top->is_array()) {
      top->push_back(std::move(v));
      return &top->back();
    }
    // A repeated key under KeepLast finds the existing slot and overwrites it, so the later value
    // keeps the first one's position.
    Json& slot = (*top)[pending_key_];
    slot = std::move(v);
    return &slot;
  }

  std::string_view text_;
  const size_t* consumed_;
  DuplicateKeys duplicates_;
  int depth_ = 0;
  Json root_;
  std::vector<Json*> stack_;
  // One set per open container, parallel to stack_; filled only under Reject.
  std::vector<std::unordered_set<std::string>> keys_;
  std::string pending_key_;
  std::string error_;
};

bool write_string(std::string& out, std::string_view s) {
  // Checked first because the loop copies bytes from 0x80 up unchanged and would pass a broken
  // sequence on.
  if (!lq::is_valid_utf8(s)) return false;
  out.push_back('"');
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
  return true;
}

void indent(std::string& out, int level) { out.append(static_cast<size_t>(level) * 2, ' '); }

// Appends v to out; level counts the containers around it. On false, out keeps the text written so
// far, so the caller must discard it.
bool write_value(std::string& out, const Json& v, JsonLayout layout, int level) {
  const bool pretty = layout == JsonLayout::Pretty;
  switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      out += "null";
      return true;
    case Json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      return true;
    case Json::value_t::number_integer:
      out += std::to_string(v.get<Json::number_integer_t>());
      return true;
    case Json::value_t::number_unsigned:
      out += std::to_string(v.get<Json::number_unsigned_t>());
      return true;
    case Json::value_t::number_float:
      out += format_f64(v.get<double>());
      return true;
    case Json::value_t::string:
      return write_string(out, v.get_ref<const std::string&>());
    case Json::value_t::binary:
      return false;
    case Json::value_t::array: {
      if (v.empty()) {
        out += "[]";
        return true;
      }
      out.push_back('[');
      bool first = true;
      for (const Json& item : v) {
        if (!first) out.push_back(',');
        first = false;
        if (pretty) {
          out.push_back('\n');
          indent(out, level + 1);
        }
        if (!write_value(out, item, layout, level + 1)) return false;
      }
      if (pretty) {
        out.push_back('\n');
        indent(out, level);
      }
      out.push_back(']');
      return true;
    }
    case Json::value_t::object: {
      if (v.empty()) {
        out += "{}";
        return true;
      }
      out.push_back('{');
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out.push_back(',');
        first = false;
        if (pretty) {
          out.push_back('\n');
          indent(out, level + 1);
        }
        if (!write_string(out, it.key())) return false;
        out += pretty ? ": " : ":";
        if (!write_value(out, it.value(), layout, level + 1)) return false;
      }
      if (pretty) {
        out.push_back('\n');
        indent(out, level);
      }
      out.push_back('}');
      return true;
    }
  }
  return false;
}

// Lays out the digits of a shortest scientific rendering ("1.5e+20") by the
// stored-file rule: plain for exponents -6..12, exponent notation otherwise.
std::string layout_number(const char* begin, const char* end) {
  std::string_view sci(begin, static_cast<size_t>(end - begin));
  std::string sign;
  if (!sci.empty() && sci[0] == '-') {
    sign = "-";
    sci.remove_prefix(1);
  }
  const size_t e = sci.find('e');
  std::string_view mantissa = sci.substr(0, e);
  int exponent = 0;
  std::string_view exp_text = sci.substr(e + 1);
  // from_chars reads a minus sign but does not accept a leading plus.
  if (!exp_text.empty() && exp_text[0] == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits.push_back(c);

  // Zero arrives as "0e+00"; the sign is kept, so negative zero gives "-0.0".
  if (digits == "0") return sign + "0.0";
  if (exponent >= -6 && exponent <= 12) {
    std::string out = sign;
    if (exponent >= 0) {
      // "1.6e+01" has digits 16 and int_len 2, giving "16.0"; "1.234e+02" has int_len 3, giving
      // "123.4".
      const size_t int_len = static_cast<size_t>(exponent) + 1;
      if (digits.size() <= int_len) {
        out += digits;
        out.append(int_len - digits.size(), '0');
        out += ".0";
      } else {
        out += digits.substr(0, int_len);
        out.push_back('.');
        out += digits.substr(int_len);
      }
    } else {
      out += "0.";
      // "1.5e-06" takes five zeros after the point, giving "0.0000015".
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += digits;
    }
    return out;
  }
  std::string out = sign;
  out.push_back(digits[0]);
  if (digits.size() > 1) {
    out.push_back('.');
    out += digits.substr(1);
  }
  out.push_back('e');
  // to_string drops the exponent's padding, so "1e-07" ends as "1e-7".
  out += std::to_string(exponent);
  return out;
}

}  // namespace

JsonParseOutcome parse_json_strict(std::string_view text, DuplicateKeys duplicates) {
  JsonParseOutcome out;
  // The library skips a byte-order mark without an error, so it has to be caught before parsing.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
    out.error = "parse error at line 1, column 1: expected value, found a byte-order mark";
    return out;
  }
  size_t consumed = 0;
  StrictBuilder builder(text, &consumed, duplicates);
  CountingIter first{text.data(), &consumed};
  CountingIter last{text.data() + text.size(), &consumed};
  const bool ok = Json::sax_parse(first, last, &builder, Json::input_format_t::json, /*strict=*/true,
                                  /*ignore_comments=*/false);
  if (!ok) {
    out.error = builder.error().empty() ? "parse error" : builder.error();
    return out;
  }
  out.value = builder.take_root();
  return out;
}

std::optional<std::string> write_json_text(const Json& value, JsonLayout layout) {
  std::string out;
  if (!write_value(out, value, layout, 0)) return std::nullopt;
  return out;
}

std::string format_f32(float value) {
  if (!std::isfinite(value)) return "null";
  char buf[64];
  // The float overload finds the shortest digits that identify the float: 1.7f yields "1.7e+00",
  // while widening to double first would bring out 1.7000000476837158.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  return layout_number(buf, r.ptr);
}

std::string format_f64(double value) {
  if (!std::isfinite(value)) return "null";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  return layout_number(buf, r.ptr);
}

Json f32_json(float value) {
  if (!std::isfinite(value)) return Json(nullptr);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  double d = 0;
  std::from_chars(buf, r.ptr, d);
  return Json(d);
}

float json_number_to_f32(const Json& number) {
  // Tested first because is_number_integer is also true for unsigned values, and reading one of
  // 2^63 or more as signed would turn it negative.
  if (number.is_number_unsigned()) return static_cast<float>(number.get<Json::number_unsigned_t>());
  if (number.is_number_integer()) return static_cast<float>(number.get<Json::number_integer_t>());
  const double d = number.get<double>();
  // Beyond the rounding midpoint above the largest float the result is
  // infinite; casting such a double directly would be undefined.
  constexpr double kOverflow = 0x1.ffffffp127;
  // The midpoint itself counts as overflow, since a tie rounds to even and so up to infinity.
  if (std::fabs(d) >= kOverflow) {
    const float inf = std::numeric_limits<float>::infinity();
    return d > 0 ? inf : -inf;
  }
  return static_cast<float>(d);
}

}  // namespace lq
