/*
 * Turns parsed ArgValues into integers and enum indexes, or into a DecodeError whose text names
 * what was found and what was expected. The integer decoders separate two failures: another JSON
 * kind is an "invalid type", an integer out of range an "invalid value". A misfit is returned
 * through Decoded, not thrown, so the kind is checked before any typed accessor is used.
 */
#include "shell/commands/arg_decode.h"

namespace lq::shell::commands {

DecodeError invalid_type(const ArgValue& found, std::string_view expected) {
  return {"invalid type: " + found.describe() + ", expected " + std::string(expected)};
}

DecodeError invalid_value(const ArgValue& found, std::string_view expected) {
  return {"invalid value: " + found.describe() + ", expected " + std::string(expected)};
}

DecodeError missing_field(std::string_view key) { return {"missing field `" + std::string(key) + "`"}; }

DecodeError duplicate_field(std::string_view key) { return {"duplicate field `" + std::string(key) + "`"}; }

DecodeError invalid_length(size_t n, std::string_view expected) {
  return {"invalid length " + std::to_string(n) + ", expected " + std::string(expected)};
}

DecodeError unknown_variant(std::string_view name, const std::vector<std::string_view>& names) {
  std::string r = "unknown variant `" + std::string(name) + "`, expected ";
  if (names.empty()) return {r + "nothing"};
  if (names.size() == 1) return {r + "`" + std::string(names[0]) + "`"};
  if (names.size() == 2) return {r + "`" + std::string(names[0]) + "` or `" + std::string(names[1]) + "`"};
  r += "one of ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) r += ", ";
    r += "`" + std::string(names[i]) + "`";
  }
  return {r};
}

// A negative number is still an integer, so it counts as out of range. With max 255, 300 gives
// "invalid value: integer `300`, expected u8", while 1.0 is a Float and gives "invalid type".
Decoded<uint64_t> decode_unsigned(const ArgValue& v, uint64_t max, std::string_view type_name) {
  switch (v.type()) {
    case ArgValue::Type::UInt:
      if (v.as_uint() > max) return invalid_value(v, type_name);
      return v.as_uint();
    case ArgValue::Type::NegInt:
      return invalid_value(v, type_name);
    default:
      return invalid_type(v, type_name);
  }
}

Decoded<int32_t> ArgDecoder<int32_t>::decode(ArgValue& v) {
  switch (v.type()) {
    case ArgValue::Type::UInt:
      // Compared as uint64_t before narrowing: 2147483647 passes and 2147483648 is refused instead
      // of wrapping to a negative number.
      if (v.as_uint() > uint64_t(std::numeric_limits<int32_t>::max())) return invalid_value(v, "i32");
      return int32_t(v.as_uint());
    case ArgValue::Type::NegInt:
      if (v.as_neg_int() < std::numeric_limits<int32_t>::min()) return invalid_value(v, "i32");
      return int32_t(v.as_neg_int());
    default:
      return invalid_type(v, "i32");
  }
}

Decoded<size_t> decode_enum(ArgValue& v, const std::vector<std::string_view>& names) {
  const std::string* name = nullptr;
  if (v.type() == ArgValue::Type::String) {
    name = &v.as_string();
  } else if (v.is_object()) {
    auto& members = v.as_object();
    // Repeated keys are kept as separate members, so {"a":null,"a":null} counts two and is
    // refused, as is {}.
    if (members.size() != 1) return invalid_value(v, "map with a single key");
    name = &members[0].first;
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] != *name) continue;
      // The value is looked at only once the key is known, so an unknown name is reported as such
      // whatever value it carries.
      if (!members[0].second.is_null()) return invalid_type(members[0].second, "unit variant");
      return i;
    }
    return unknown_variant(*name, names);
  } else {
    return invalid_type(v, "string or map");
  }
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == *name) return i;
  return unknown_variant(*name, names);
}

}  // namespace lq::shell::commands
