#pragma once
// Small UTF-8 helpers of the spelling code.
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace lq::spelling {

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF). NUL bytes are well-formed.
using lq::is_valid_utf8;

// The bytes with one U+FFFD for each byte that begins no valid UTF-8 sequence.
std::string lossy_utf8(std::string_view bytes);

// The text without the Unicode White_Space characters at either end.
// Bytes that are not valid UTF-8 count as text, never as white space.
std::string_view trim_white_space(std::string_view text);

}  // namespace lq::spelling
