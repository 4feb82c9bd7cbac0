/*
 * Builds the whole line before taking the lock, then writes and flushes it, so concurrent callers'
 * lines stay whole.
 */
#include "framework/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace lq::fw {

void log_line(std::string_view text) {
  static std::mutex mu;
  std::string line = "[lumenquill] ";
  line.append(text);
  line.push_back('\n');
  std::lock_guard lk(mu);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace lq::fw
