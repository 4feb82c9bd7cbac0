#pragma once
// Reading host records from JSON values: one function per field rule, and
// one walker for a record given as an object (keys by name, unknown keys
// skipped) or as an array of its field values in field order.
//
// Every reader returns false and sets `error` to a short description of the
// fault when the value does not fit; the target is then unspecified.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace lq::stores {

// "null", "a boolean", "an integer", "a number", "a string", "an array", "an object".
std::string json_type_text(const Json& v);

// A JSON string only.
bool read_string_value(const Json& v, std::string& out, std::string& error);
// true or false only.
bool read_bool_value(const Json& v, bool& out, std::string& error);
// Any JSON number, to the nearest 32-bit float (no range check).
bool read_f32_value(const Json& v, float& out, std::string& error);
// A JSON integer written without sign, fraction or exponent, within range.
bool read_u32_value(const Json& v, uint32_t& out, std::string& error);
bool read_u64_value(const Json& v, uint64_t& out, std::string& error);

// An enum: its name as a string (exact bytes), or an object whose one key is
// the name and whose value is null. Gives the name's index in `names`.
std::optional<size_t> read_enum_value(const Json& v, std::span<const std::string_view> names,
                                      std::string& error);

// One field of a record.
struct RecordField {
  std::string_view key;
  bool required = false;  // an absent key (or a missing array element) fails the read
  std::function<bool(const Json&, std::string&)> read;
};

// Reads `v` as the record made of `fields`, in field order. An object gives
// the fields by key (unknown keys skipped, absent optional fields untouched);
// an array gives them by position (trailing optional ones may be missing, a
// surplus element fails). Any other type fails.
bool read_record(const Json& v, std::string_view record_name, const std::vector<RecordField>& fields,
                 std::string& error);

}  // namespace lq::stores
