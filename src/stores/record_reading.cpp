/*
 * Checks JSON values against the types a record expects and describes the first misfit in words.
 * The value readers each test the JSON type before taking the value, and read_record drives them
 * through the callbacks in its field table. Errors are built from the inside out: a reader names
 * the fault, and read_record puts the field or element in front of it. Fields read before a fault
 * stay written, so a caller should fill a local record and drop it on failure.
 */
#include "stores/record_reading.h"

#include <limits>

#include "base/json_text.h"

namespace lq::stores {

namespace {

// Returns false in every case, so a reader can set the error and fail in one return statement.
bool type_error(const Json& v, std::string_view expected, std::string& error) {
  error = "invalid type: " + json_type_text(v) + ", expected " + std::string(expected);
  return false;
}

}  // namespace

// Booleans and numbers are shown with their value, such as "integer `-3`", while strings, arrays
// and objects are named by type alone, which keeps their contents out of the error. The default
// case takes the library's remaining kinds, binary and discarded.
std::string json_type_text(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return v.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_integer: return "integer `" + std::to_string(v.get<Json::number_integer_t>()) + "`";
    case Json::value_t::number_unsigned: return "integer `" + std::to_string(v.get<Json::number_unsigned_t>()) + "`";
    case Json::value_t::number_float: return "floating point `" + format_f64(v.get<double>()) + "`";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "a value";
  }
}

bool read_string_value(const Json& v, std::string& out, std::string& error) {
  if (!v.is_string()) return type_error(v, "a string", error);
  out = v.get<std::string>();
  return true;
}

bool read_bool_value(const Json& v, bool& out, std::string& error) {
  if (!v.is_boolean()) return type_error(v, "a boolean", error);
  out = v.get<bool>();
  return true;
}

bool read_f32_value(const Json& v, float& out, std::string& error) {
  // Integers pass too: 16 reads as 16.0f.
  if (!v.is_number()) return type_error(v, "a number", error);
  out = json_number_to_f32(v);
  return true;
}

bool read_u32_value(const Json& v, uint32_t& out, std::string& error) {
  // Non-negative integers without fraction or exponent are the only values
  // the reader stores as unsigned; "-0", "1.0" and "1e3" are not.
  if (!v.is_number_unsigned()) return type_error(v, "an unsigned 32-bit integer", error);
  const auto n = v.get<Json::number_unsigned_t>();
  // The range is checked on the 64-bit value before the cast, which would otherwise wrap:
  // 4294967296 would become 0.
  if (n > std::numeric_limits<uint32_t>::max()) {
    error = "invalid value: integer `" + std::to_string(n) + "`, expected an unsigned 32-bit integer";
    return false;
  }
  out = static_cast<uint32_t>(n);
  return true;
}

bool read_u64_value(const Json& v, uint64_t& out, std::string& error) {
  if (!v.is_number_unsigned()) return type_error(v, "an unsigned 64-bit integer", error);
  // The library's unsigned type is already 64 bits wide, so no range check is needed.
  out = v.get<Json::number_unsigned_t>();
  return true;
}

// The index is the position in `names`, so a caller that casts it to an enum needs the names in
// enumerator order. With the theme names, "midnight" and {"midnight": null} both give 2, while
// "Midnight" is an unknown variant because case counts.
std::optional<size_t> read_enum_value(const Json& v, std::span<const std::string_view> names,
                                      std::string& error) {
  auto by_name = [&](const std::string& name) -> std::optional<size_t> {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return i;
    error = "unknown variant `" + name + "`";
    return std::nullopt;
  };
  if (v.is_string()) return by_name(v.get_ref<const std::string&>());
  if (v.is_object()) {
    if (v.size() != 1) {
      error = "invalid value: an object with " + std::to_string(v.size()) + " keys, expected exactly one";
      return std::nullopt;
    }
    auto it = v.begin();
    // The name is tested before the value, so {"x": 1} is reported as an unknown variant and not
    // as a value that should be null.
    auto index = by_name(it.key());
    if (!index) return std::nullopt;
    if (!it.value().is_null()) {
      type_error(it.value(), "null", error);
      return std::nullopt;
    }
    return index;
  }
  type_error(v, "a variant name", error);
  return std::nullopt;
}

bool read_record(const Json& v, std::string_view record_name, const std::vector<RecordField>& fields,
                 std::string& error) {
  if (v.is_object()) {
    std::vector<bool> seen(fields.size(), false);
    // Walks the object's own keys, so with two bad fields the error names whichever comes first in
    // the object. Missing fields are looked for only after the present ones have been read.
    for (auto it = v.begin(); it != v.end(); ++it) {
      for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].key != it.key()) continue;
        std::string inner;
        if (!fields[i].read(it.value(), inner)) {
          error = "field `" + it.key() + "`: " + inner;
          return false;
        }
        seen[i] = true;
        break;
      }
    }
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].required && !seen[i]) {
        error = "missing field `" + std::string(fields[i].key) + "`";
        return false;
      }
    }
    return true;
  }
  if (v.is_array()) {
    // The shortest array allowed ends at the last required field, counting optional ones before
    // it. RecentEntry has two required fields followed by two optional ones, so 2 to 4 elements
    // fit, and one element gives "invalid length 1, expected struct RecentEntry with 2 to 4
    // elements". With no required field, [] is accepted.
    size_t required = 0;
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i].required) required = i + 1;
    if (v.size() < required || v.size() > fields.size()) {
      error = "invalid length " + std::to_string(v.size()) + ", expected " + std::string(record_name) + " with " +
              (required == fields.size() ? std::to_string(required)
                                         : std::to_string(required) + " to " + std::to_string(fields.size())) +
              " elements";
      return false;
    }
    // The length check above keeps `i` within `fields`. Fields beyond the array's end are not
    // touched and keep their initial values.
    for (size_t i = 0; i < v.size(); ++i) {
      std::string inner;
      if (!fields[i].read(v[i], inner)) {
        error = "element " + std::to_string(i) + " (`" + std::string(fields[i].key) + "`): " + inner;
        return false;
      }
    }
    return true;
  }
  error = "invalid type: " + json_type_text(v) + ", expected " + std::string(record_name);
  return false;
}

}  // namespace lq::stores
