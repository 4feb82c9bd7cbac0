#pragma once
// The host's one logging call: a plain line on standard error.
#include <string_view>

namespace lq {

// Writes "[lumenquill] " + text + a line break to standard error as one
// write, so lines from two threads never interleave.
void log_line(std::string_view text);

}  // namespace lq
