#pragma once
// The host's log: plain lines on standard error, each beginning "[lumenquill] ".
#include <string_view>

namespace lq::fw {

void log_line(std::string_view text);

}  // namespace lq::fw
