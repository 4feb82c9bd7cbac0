#pragma once
// The four text encodings of a document and the exact conversions between a
// file's bytes and its text (UTF-8 in memory).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "base/json.h"

namespace lq::documents {

enum class Encoding : uint8_t {
  Utf8 = 0,     // "utf-8": UTF-8, no byte-order mark
  Utf8Bom = 1,  // "utf-8-bom": EF BB BF, then UTF-8
  Utf16Le = 2,  // "utf-16le": FF FE, then code units low byte first
  Utf16Be = 3,  // "utf-16be": FE FF, then code units high byte first
};

std::string_view encoding_name(Encoding e);
Json encoding_json(Encoding e);
// Reads an exact name in a JSON string, or a one-key object {name: null};
// nullopt for anything else.
std::optional<Encoding> encoding_from_json(const Json& v);

struct DecodedText {
  std::string text;
  Encoding encoding;
};

// Chooses the encoding from the first bytes and decodes strictly; nullopt when
// the bytes are not in a supported encoding (a UTF-32 mark, odd-length
// UTF-16, an unpaired surrogate, one bad UTF-8 byte). Only the first mark is
// taken off. Takes the buffer so that UTF-8 files are not copied.
std::optional<DecodedText> decode_document(std::string bytes);

// The bytes of text in the encoding, mark included. text is UTF-8; should it
// hold an invalid sequence, U+FFFD stands for it in the UTF-16 forms.
std::string encode_document(std::string_view text, Encoding e);

}  // namespace lq::documents
