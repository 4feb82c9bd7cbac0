/*
 * Assembles the line in memory before locking stderr, so the lock covers only the write and the
 * flush.
 */
#include "base/log_line.h"

#include <cstdio>
#include <string>

namespace lq {

void log_line(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 16);
  line.append("[lumenquill] ").append(text).push_back('\n');
  flockfile(stderr);
  fwrite(line.data(), 1, line.size(), stderr);
  fflush(stderr);
  funlockfile(stderr);
}

}  // namespace lq
