#pragma once
// Decoding one command argument from its JSON value.
//
// A decoder turns an ArgValue into a typed value or into the reason it does
// not fit ("invalid type: string \"5\", expected u64"). The dispatch wraps the
// reason into the full rejection text (see command.h). Built-in decoders:
// std::string, bool, uint8_t, uint32_t, uint64_t, int32_t, float, double,
// Json (any value, null included), std::optional<T> (null means none),
// std::vector<T>. A record or enum type gets a decoder by specialising
// ArgDecoder<T> with a static `Decoded<T> decode(ArgValue&)`; RecordReader and
// decode_enum below do the usual work.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/json.h"
#include "shell/commands/arg_value.h"

namespace lq::shell::commands {

// Why a value does not fit its type (the reason part of a rejection).
// An argument the command must refuse as its own failure, not as a malformed
// call, carries the answer to give instead: `answer` is rejected with, or
// resolved with when `answer_resolves`.
struct DecodeError {
  std::string reason;
  std::optional<Json> answer = std::nullopt;
  bool answer_resolves = false;
};

template <class T>
class Decoded {
 public:
  Decoded(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Decoded(DecodeError e) : v_(std::in_place_index<1>, std::move(e)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const std::string& reason() const { return std::get<1>(v_).reason; }
  const DecodeError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, DecodeError> v_;
};

// "invalid type: <found>, expected <expected>"
DecodeError invalid_type(const ArgValue& found, std::string_view expected);
// "invalid value: <found>, expected <expected>"
DecodeError invalid_value(const ArgValue& found, std::string_view expected);
// "missing field `key`"
DecodeError missing_field(std::string_view key);
// "duplicate field `key`"
DecodeError duplicate_field(std::string_view key);
// "invalid length <n>, expected <expected>"
DecodeError invalid_length(size_t n, std::string_view expected);
// "unknown variant `name`, expected one of `a`, `b`"
DecodeError unknown_variant(std::string_view name, const std::vector<std::string_view>& names);

// An unsigned integer within [0, max], or the reason it is not one.
Decoded<uint64_t> decode_unsigned(const ArgValue& v, uint64_t max, std::string_view type_name);

// An enum given by name: a JSON string that is exactly one of `names`, or an
// object whose one key is such a name with the value null. Yields the index
// into `names`.
Decoded<size_t> decode_enum(ArgValue& v, const std::vector<std::string_view>& names);

template <class T, class Enable = void>
struct ArgDecoder;  // specialise for new types

template <>
struct ArgDecoder<std::string> {
  static Decoded<std::string> decode(ArgValue& v) {
    if (v.type() != ArgValue::Type::String) return invalid_type(v, "a string");
    return std::move(v.as_string());
  }
};

template <>
struct ArgDecoder<bool> {
  static Decoded<bool> decode(ArgValue& v) {
    if (v.type() != ArgValue::Type::Bool) return invalid_type(v, "a boolean");
    return v.as_bool();
  }
};

template <>
struct ArgDecoder<uint8_t> {
  static Decoded<uint8_t> decode(ArgValue& v) {
    auto r = decode_unsigned(v, 255, "u8");
    if (!r) return DecodeError{r.reason()};
    return uint8_t(r.value());
  }
};

template <>
struct ArgDecoder<uint32_t> {
  static Decoded<uint32_t> decode(ArgValue& v) {
    auto r = decode_unsigned(v, std::numeric_limits<uint32_t>::max(), "u32");
    if (!r) return DecodeError{r.reason()};
    return uint32_t(r.value());
  }
};

template <>
struct ArgDecoder<uint64_t> {
  static Decoded<uint64_t> decode(ArgValue& v) {
    return decode_unsigned(v, std::numeric_limits<uint64_t>::max(), "u64");
  }
};

template <>
struct ArgDecoder<int32_t> {
  static Decoded<int32_t> decode(ArgValue& v);
};

template <>
struct ArgDecoder<double> {
  static Decoded<double> decode(ArgValue& v) {
    auto t = v.type();
    if (t != ArgValue::Type::NegInt && t != ArgValue::Type::UInt && t != ArgValue::Type::Float)
      return invalid_type(v, "f64");
    return v.as_number();
  }
};

template <>
struct ArgDecoder<float> {
  static Decoded<float> decode(ArgValue& v) {
    auto t = v.type();
    if (t != ArgValue::Type::NegInt && t != ArgValue::Type::UInt && t != ArgValue::Type::Float)
      return invalid_type(v, "f32");
    // Beyond the rounding midpoint above the largest float the nearest float
    // is infinite; converting such a double directly is undefined.
    const double d = v.as_number();
    constexpr double kOverflow = 0x1.ffffffp127;
    if (d >= kOverflow) return std::numeric_limits<float>::infinity();
    if (d <= -kOverflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
  }
};

// Any JSON value, null included, unchanged.
template <>
struct ArgDecoder<Json> {
  static Decoded<Json> decode(ArgValue& v) { return std::move(v).to_json(); }
};

// null means none; any other value must fit T.
template <class T>
struct ArgDecoder<std::optional<T>> {
  static Decoded<std::optional<T>> decode(ArgValue& v) {
    if (v.is_null()) return std::optional<T>{};
    auto r = ArgDecoder<T>::decode(v);
    if (!r) return DecodeError{r.reason()};
    return std::optional<T>(std::move(r.value()));
  }
};

template <class T>
struct ArgDecoder<std::vector<T>> {
  static Decoded<std::vector<T>> decode(ArgValue& v) {
    if (v.type() != ArgValue::Type::Array) return invalid_type(v, "a sequence");
    std::vector<T> out;
    if constexpr (std::is_same_v<T, uint8_t>) {
      if (const ArgBytes* b = v.bytes()) return std::vector<T>(b->begin(), b->end());
    }
    auto& items = v.as_array();
    out.reserve(items.size());
    for (auto& item : items) {
      auto r = ArgDecoder<T>::decode(item);
      if (!r) return DecodeError{r.reason()};
      out.push_back(std::move(r.value()));
    }
    return out;
  }
};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// Reads a record from a JSON object by key or from a JSON array by position.
//
// Object: unknown keys are skipped; a key seen twice rejects the record
// ("duplicate field"); the first value that does not fit rejects it; then the
// required fields are checked in field order ("missing field"). Array: the
// elements are the fields in order; too few rejects with "invalid length n,
// expected struct Name with N elements" unless the missing fields have
// defaults, too many with "invalid length n, expected fewer elements in array".
// Any other value: "invalid type: ..., expected struct Name".
template <class T>
class RecordReader {
 public:
  explicit RecordReader(std::string name) : name_(std::move(name)) {}

  // A field that must be given (std::optional members may still be null).
  template <class F>
  RecordReader& required(std::string key, F T::*member) {
    return add(std::move(key), member, Presence::Required);
  }
  // A field that may be missing: an absent std::optional is none; any other
  // member keeps the value it has in a default-constructed T.
  template <class F>
  RecordReader& optional(std::string key, F T::*member) {
    return add(std::move(key), member, Presence::Optional);
  }
  // A std::optional field that may be missing; missing in the array form is
  // an invalid length, as for a required one.
  template <class F>
  RecordReader& nullable(std::string key, F T::*member) {
    return add(std::move(key), member, Presence::Nullable);
  }
  // A field with its own decoder.
  template <class F, class Fn>
  RecordReader& custom(std::string key, F T::*member, bool is_required, Fn decode) {
    Field f{std::move(key), is_required ? Presence::Required : Presence::Optional, nullptr};
    f.read = [member, decode](T& rec, ArgValue& v) -> std::optional<std::string> {
      Decoded<F> r = decode(v);
      if (!r) return r.reason();
      rec.*member = std::move(r.value());
      return std::nullopt;
    };
    fields_.push_back(std::move(f));
    return *this;
  }

  Decoded<T> read(ArgValue& v) const {
    if (v.is_object()) return read_object(v.as_object());
    if (v.type() == ArgValue::Type::Array) return read_array(v.as_array());
    return invalid_type(v, "struct " + name_);
  }

 private:
  // Required: must be present. Nullable: may be absent in an object (none),
  // counts in the array length. Optional: may be absent in both forms.
  enum class Presence { Required, Nullable, Optional };
  struct Field {
    std::string key;
    Presence presence;
    std::function<std::optional<std::string>(T&, ArgValue&)> read;
  };

  template <class F>
  RecordReader& add(std::string key, F T::*member, Presence p) {
    if (p == Presence::Required && is_optional<F>::value) p = Presence::Nullable;
    Field f{std::move(key), p, nullptr};
    f.read = [member](T& rec, ArgValue& v) -> std::optional<std::string> {
      auto r = ArgDecoder<F>::decode(v);
      if (!r) return r.reason();
      rec.*member = std::move(r.value());
      return std::nullopt;
    };
    fields_.push_back(std::move(f));
    return *this;
  }

  Decoded<T> read_object(ArgObject& members) const {
    T rec{};
    std::vector<bool> seen(fields_.size(), false);
    for (auto& [key, value] : members) {
      for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].key != key) continue;
        if (seen[i]) return duplicate_field(key);
        seen[i] = true;
        if (auto err = fields_[i].read(rec, value)) return DecodeError{*err};
        break;
      }
    }
    for (size_t i = 0; i < fields_.size(); ++i)
      if (!seen[i] && fields_[i].presence == Presence::Required) return missing_field(fields_[i].key);
    return rec;
  }

  Decoded<T> read_array(ArgArray& items) const {
    T rec{};
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (i >= items.size()) {
        if (fields_[i].presence == Presence::Optional) continue;
        return invalid_length(items.size(), "struct " + name_ + " with " + std::to_string(fields_.size()) + " elements");
      }
      if (auto err = fields_[i].read(rec, items[i])) return DecodeError{*err};
    }
    if (items.size() > fields_.size()) return invalid_length(items.size(), "fewer elements in array");
    return rec;
  }

  std::string name_;
  std::vector<Field> fields_;
};

}  // namespace lq::shell::commands
