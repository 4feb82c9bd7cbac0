/*
 * Converts whole documents between file bytes and UTF-8 text, keeping the encoding beside the text
 * so that saving can restore the same form. Decoding picks a path by the leading mark and refuses
 * the whole input on the first error, while encoding to UTF-16 substitutes U+FFFD for invalid
 * sequences. Both UTF-16 directions share one routine each, with a flag for the byte order. Text
 * that was decoded here encodes back to the same bytes if the same encoding is passed.
 */
#include "documents/encodings.h"

namespace lq::documents {

namespace {
// Indexed by the numeric value of Encoding, so the order must match the enum. A new encoding also
// needs the loop bound in encoding_from_json raised.
constexpr std::string_view kNames[] = {"utf-8", "utf-8-bom", "utf-16le", "utf-16be"};

inline bool has_prefix(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(0, p.size()) == p; }

// Each further byte carries six bits under the prefix 10, and the first byte holds the rest.
// U+20AC takes the three-byte branch and gives E2 82 AC.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// UTF-16 code units (after the mark) to UTF-8; nullopt on an unpaired
// surrogate. units.size() is even.
std::optional<std::string> decode_utf16(std::string_view units, bool little_endian) {
  const auto* p = reinterpret_cast<const unsigned char*>(units.data());
  const size_t n = units.size() / 2;
  auto unit = [&](size_t i) -> uint32_t {
    return little_endian ? (p[2 * i] | (p[2 * i + 1] << 8)) : ((p[2 * i] << 8) | p[2 * i + 1]);
  };
  std::string out;
  out.reserve(n + n / 2);
  for (size_t i = 0; i < n; ++i) {
    uint32_t u = unit(i);
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0xD800 || u > 0xDFFF) {
      append_utf8(out, u);
    } else if (u <= 0xDBFF && i + 1 < n) {
      uint32_t lo = unit(i + 1);
      if (lo < 0xDC00 || lo > 0xDFFF) return std::nullopt;
      // Each half supplies ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // extra increment then skips the low half.
      append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// Next code point of UTF-8 text; an invalid sequence gives U+FFFD and skips
// one byte.
uint32_t next_code_point(std::string_view s, size_t& i) {
  // The caller must keep i below s.size(). Every path moves i forward, which is what ends the loop
  // in encode_utf16.
  if (static_cast<unsigned char>(s[i]) < 0x80) return static_cast<unsigned char>(s[i++]);
  const lq::Utf8Sequence seq = lq::decode_utf8(s, i);
  if (seq.length == 0) {
    ++i;
    return 0xFFFD;
  }
  i += seq.length;
  return seq.code_point;
}

// Expects a unit of at most 0xFFFF; larger code points must be split into surrogates first.
void append_unit(std::string& out, uint32_t u, bool little_endian) {
  char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
  if (little_endian) {
    out.push_back(lo);
    out.push_back(hi);
  } else {
    out.push_back(hi);
    out.push_back(lo);
  }
}

std::string encode_utf16(std::string_view text, bool little_endian) {
  std::string out;
  // Enough for any input: one byte of text becomes at most two bytes of output, and a four-byte
  // sequence becomes one surrogate pair of four bytes.
  out.reserve(2 + text.size() * 2);
  out.append(little_endian ? "\xFF\xFE" : "\xFE\xFF");
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = next_code_point(text, i);
    if (cp >= 0x10000) {
      // Reverses the pairing done when decoding: 0x1F600 leaves 0xF600, whose upper bits give D83D
      // and lower ten bits DE00.
      cp -= 0x10000;
      append_unit(out, 0xD800 + (cp >> 10), little_endian);
      append_unit(out, 0xDC00 + (cp & 0x3FF), little_endian);
    } else {
      append_unit(out, cp, little_endian);
    }
  }
  return out;
}

}  // namespace

std::string_view encoding_name(Encoding e) { return kNames[static_cast<size_t>(e)]; }

Json encoding_json(Encoding e) { return std::string(encoding_name(e)); }

std::optional<Encoding> encoding_from_json(const Json& v) {
  // Points into v rather than copying, so it is valid only while v is.
  const std::string* name = nullptr;
  if (v.is_string()) {
    name = v.get_ptr<const std::string*>();
  } else if (v.is_object() && v.size() == 1 && v.begin().value().is_null()) {
    name = &v.begin().key();
  }
  if (!name) return std::nullopt;
  for (size_t i = 0; i < 4; ++i)
    if (*name == kNames[i]) return static_cast<Encoding>(i);
  return std::nullopt;
}

std::optional<DecodedText> decode_document(std::string bytes) {
  std::string_view b(bytes);
  if (has_prefix(b, "\xEF\xBB\xBF")) {
    if (!is_valid_utf8(b.substr(3))) return std::nullopt;
    // The check above must come first: b views this buffer, and erasing shifts the bytes under it.
    bytes.erase(0, 3);
    return DecodedText{std::move(bytes), Encoding::Utf8Bom};
  }
  // Must precede the UTF-16 test, because the mark FF FE 00 00 also begins with FF FE. The
  // explicit lengths keep the zero bytes in the comparison.
  if (has_prefix(b, std::string_view("\xFF\xFE\0\0", 4)) || has_prefix(b, std::string_view("\0\0\xFE\xFF", 4)))
    return std::nullopt;
  bool le = has_prefix(b, "\xFF\xFE"), be = has_prefix(b, "\xFE\xFF");
  if (le || be) {
    // The mark is two bytes, so an even total leaves whole units for decode_utf16. A file holding
    // just the mark decodes to empty text.
    if (b.size() % 2 != 0) return std::nullopt;
    auto text = decode_utf16(b.substr(2), le);
    if (!text) return std::nullopt;
    return DecodedText{std::move(*text), le ? Encoding::Utf16Le : Encoding::Utf16Be};
  }
  if (!is_valid_utf8(b)) return std::nullopt;
  return DecodedText{std::move(bytes), Encoding::Utf8};
}

std::string encode_document(std::string_view text, Encoding e) {
  switch (e) {
    case Encoding::Utf8:
      return std::string(text);
    case Encoding::Utf8Bom: {
      std::string out;
      out.reserve(3 + text.size());
      out.append("\xEF\xBB\xBF").append(text);
      return out;
    }
    case Encoding::Utf16Le:
      return encode_utf16(text, true);
    case Encoding::Utf16Be:
      return encode_utf16(text, false);
  }
  // Reached only by a value outside the enum; the text then goes out as UTF-8 without a mark.
  return std::string(text);
}

}  // namespace lq::documents
