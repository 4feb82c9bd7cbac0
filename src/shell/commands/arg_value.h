#pragma once
// The argument object of a page call, parsed strictly.
//
// Unlike Json, an ArgValue keeps every member of an object in the order it was
// written, repeated keys included, and keeps negative integers, non-negative
// integers and fractions apart, so that decoding can refuse a repeated record
// field or a fraction where an integer is wanted. An array whose elements are
// all integers from 0 to 255 (image bytes) is held as one byte per element.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/json.h"

namespace lq::shell::commands {

class ArgValue;
using ArgArray = std::vector<ArgValue>;
using ArgMember = std::pair<std::string, ArgValue>;
using ArgObject = std::vector<ArgMember>;
using ArgBytes = std::vector<uint8_t>;

class ArgValue {
 public:
  enum class Type : uint8_t { Null, Bool, NegInt, UInt, Float, String, Array, Object };

  ArgValue() = default;
  explicit ArgValue(std::nullptr_t) {}
  explicit ArgValue(bool b) : v_(b) {}
  explicit ArgValue(int64_t i) { if (i < 0) v_ = i; else v_ = uint64_t(i); }
  explicit ArgValue(uint64_t u) : v_(u) {}
  explicit ArgValue(double d) : v_(d) {}
  explicit ArgValue(std::string s) : v_(std::move(s)) {}
  explicit ArgValue(ArgArray a) : v_(std::move(a)) {}
  explicit ArgValue(ArgObject o) : v_(std::move(o)) {}
  explicit ArgValue(ArgBytes b) : v_(std::move(b)) {}

  Type type() const;
  bool is_null() const { return type() == Type::Null; }
  bool is_object() const { return std::holds_alternative<ArgObject>(v_); }
  bool is_array() const { return type() == Type::Array; }

  bool as_bool() const { return std::get<bool>(v_); }
  int64_t as_neg_int() const { return std::get<int64_t>(v_); }
  uint64_t as_uint() const { return std::get<uint64_t>(v_); }
  double as_float() const { return std::get<double>(v_); }
  // Any number as a double.
  double as_number() const;
  std::string& as_string() { return std::get<std::string>(v_); }
  const std::string& as_string() const { return std::get<std::string>(v_); }
  ArgObject& as_object() { return std::get<ArgObject>(v_); }
  const ArgObject& as_object() const { return std::get<ArgObject>(v_); }

  // Arrays: the byte form is turned into ordinary elements on first need.
  size_t array_size() const;
  ArgArray& as_array();
  // The byte form when the array is one (every element an integer 0..255).
  const ArgBytes* bytes() const { return std::get_if<ArgBytes>(&v_); }
  // The elements when the array is not in the byte form.
  const ArgArray* items() const { return std::get_if<ArgArray>(&v_); }

  // The value of the last member named key, or null when absent or when this
  // is not an object.
  ArgValue* find(std::string_view key);

  // How the value is named in a type mismatch: "string \"a\"", "integer `5`",
  // "floating point `1.5`", "boolean `true`", "null", "sequence", "map".
  std::string describe() const;

  // Compact JSON text of exactly this value, repeated keys included.
  std::string to_text() const;

  // Plain JSON (repeated keys: the last one wins, at the first one's place).
  Json to_json() const&;
  Json to_json() &&;

 private:
  std::variant<std::nullptr_t, bool, int64_t, uint64_t, double, std::string, ArgArray, ArgObject, ArgBytes> v_{nullptr};
};

// The outcome of parsing a call's argument text.
struct ArgParse {
  std::optional<ArgValue> value;  // nullopt when the text is not JSON
  std::string error;              // why, when it is not
};

// Strict parse: one JSON value, nothing after it, no byte-order mark.
ArgParse parse_args(std::string_view text);

}  // namespace lq::shell::commands
