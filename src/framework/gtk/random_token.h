#pragma once
// Unguessable tokens for one-time addresses.
#include <string>

namespace lq::fw::gtk {

// 32 bytes from the system's cryptographic random source, as 64 hex digits.
std::string random_token();

}  // namespace lq::fw::gtk
