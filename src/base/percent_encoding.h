#pragma once
// Percent-encoding of text put into an address (RFC 3986).
#include <string>
#include <string_view>

namespace lq {

// Keeps the unreserved characters (letters, digits, "-", ".", "_", "~") and
// those in `also_keep`; every other byte becomes "%" and two upper-case
// hexadecimal digits.
std::string percent_encode(std::string_view text, std::string_view also_keep = {});

}  // namespace lq
