#pragma once
// A tab's document in transit between windows. The host never interprets it:
// it reads it from a command argument and writes it back unchanged.
#include <cstdint>
#include <optional>
#include <string>

#include "base/json.h"
#include "shell/commands/arg_decode.h"

namespace lq::shell {

struct TabSeedPayload {
  std::optional<std::string> path;  // none for a document never saved
  std::string content;
  std::string saved_content;
  std::optional<uint64_t> modified_ms;
  std::optional<uint64_t> size;
  std::string eol;
  bool final_newline = false;
  std::string encoding;  // "utf-8", "utf-8-bom", "utf-16le" or "utf-16be"
  std::string title;

  bool operator==(const TabSeedPayload&) const = default;
};

// All nine keys in field order; none is written as null.
void to_json(Json& j, const TabSeedPayload& seed);
// The seed as the payload of "tab-incoming", its text made valid UTF-8.
Json incoming_tab_payload(const TabSeedPayload& seed);

// Reads the object form (by key: unknown keys skipped, repeated keys refused,
// missing required fields named) or the array form (nine values in order).
commands::Decoded<TabSeedPayload> decode_tab_seed(commands::ArgValue& value);

template <>
struct commands::ArgDecoder<TabSeedPayload> {
  static Decoded<TabSeedPayload> decode(ArgValue& v) { return decode_tab_seed(v); }
};

}  // namespace lq::shell
