#pragma once
// JSON text in and out, with the exact rules of the host's stored files:
// a strict reader (no byte-order mark, nothing but white space around the one
// value, nesting below 128 levels, optionally no repeated key in any object)
// and a writer with a fixed layout (two-space pretty form or compact form,
// shortest round-trip numbers, no final line break).
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace lq {

// How the strict reader treats a key that appears twice in one object.
enum class DuplicateKeys {
  Reject,    // the text is unreadable
  KeepLast,  // the later value wins (a plain JSON value)
};

// Nesting of arrays and objects at this depth or deeper is refused.
inline constexpr int kMaxJsonDepth = 128;

struct JsonParseOutcome {
  std::optional<Json> value;  // set on success
  std::string error;          // on failure: what went wrong, with line and column
};

// Reads `text` as exactly one JSON value (RFC 8259, UTF-8).
JsonParseOutcome parse_json_strict(std::string_view text, DuplicateKeys duplicates);

enum class JsonLayout {
  Pretty,   // one member per line, two spaces per level, "{}" and "[]" when empty
  Compact,  // no white space at all
};

// Writes `value` as text. Floating-point numbers are written in their shortest
// round-trip form ("1.7", "16.0", "1e-7", "1.5e20"); non-finite ones as null.
// Fails (nullopt) only when a string is not valid UTF-8.
std::optional<std::string> write_json_text(const Json& value, JsonLayout layout);

// The shortest decimal text that reads back as `value` (a 32-bit float):
// plain notation with at least one digit after the point for magnitudes in
// [1e-6, 1e13) and zero, exponent notation otherwise; "null" when not finite.
std::string format_f32(float value);
// The same for a 64-bit double.
std::string format_f64(double value);

// A 32-bit float as a JSON number: the double nearest to its shortest decimal
// text (so any JSON writer prints it short, and reading it back as a float
// gives `value` again); null when not finite.
Json f32_json(float value);

// A JSON number as the nearest 32-bit float; values beyond the float range
// become infinite. Only for numbers (checked by the caller).
float json_number_to_f32(const Json& number);

}  // namespace lq
