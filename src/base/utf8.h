#pragma once
// The host's one UTF-8 decoder. Well-formed means strict UTF-8: no overlong
// forms, no encoded surrogates, nothing above U+10FFFF and no sequence cut off
// at the end. Everything that checks, walks or repairs UTF-8 goes through here.
#include <cstddef>
#include <string>
#include <string_view>

namespace lq {

/// One decoded sequence.
struct Utf8Sequence {
  size_t length = 0;        // bytes of the well-formed sequence, 0 when ill-formed
  char32_t code_point = 0;  // its code point, 0 when ill-formed
  size_t bad_length = 0;    // when ill-formed: bytes of the maximal ill-formed
                            // subpart (at least 1), else 0
};

/// Decodes the sequence that starts at text[at]; at < text.size().
Utf8Sequence decode_utf8(std::string_view text, size_t at);

/// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or
/// code points above U+10FFFF).
bool is_valid_utf8(std::string_view text);

/// How a repair stands U+FFFD in for bytes that begin no well-formed sequence.
enum class Utf8Repair {
  MaximalSubpart,        // one per maximal ill-formed subpart, as browsers decode
  EachByte,              // one per byte
  LeadAndContinuations,  // one for the bad byte and the continuation bytes after it
};

/// `text` with the bytes that are not well-formed UTF-8 replaced by U+FFFD as
/// `repair` says (by default every maximal ill-formed subsequence, the way
/// browsers decode UTF-8); well-formed text comes back unchanged.
std::string to_valid_utf8(std::string_view text, Utf8Repair repair = Utf8Repair::MaximalSubpart);

/// `text` without the Unicode White_Space characters at either end. Bytes that
/// are not well-formed UTF-8 count as text, never as white space.
std::string_view trim_white_space(std::string_view text);

}  // namespace lq
