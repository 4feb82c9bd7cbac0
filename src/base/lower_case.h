#pragma once
// Lower-casing text for keys that compare without regard to case.
#include <string>
#include <string_view>

namespace lq {

// Full Unicode lower-casing (GLib's, with its special cases); the text as it
// stands when it cannot be read.
std::string lower_case(std::string_view text);

}  // namespace lq
