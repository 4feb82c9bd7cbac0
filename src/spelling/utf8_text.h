#pragma once
// Small UTF-8 helpers of the spelling code.
#include <string>
#include <string_view>

namespace lq::spelling {

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF). NUL bytes are well-formed.
bool is_valid_utf8(std::string_view bytes);

// The bytes with every sequence that is not valid UTF-8 replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The text without the Unicode White_Space characters at either end.
// Bytes that are not valid UTF-8 count as text, never as white space.
std::string_view trim_white_space(std::string_view text);

}  // namespace lq::spelling
