/*
 * Converts a timespec, passed in or read from the wall clock, into a millisecond number or
 * nanosecond text.
 */
#include "base/file_time.h"

namespace lq {

uint64_t millis_since_epoch(const struct timespec& t) {
  if (t.tv_sec < 0) return 0;
  return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
}

std::string nanos_since_epoch_text() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return nanos_text(now);
}

std::string nanos_text(const struct timespec& t) {
  if (t.tv_sec < 0) return "0";
  // Seconds times 1,000,000,000 can pass 64 bits for far-off times; std::to_string takes no
  // 128-bit integer, hence the digit loop.
  unsigned __int128 n = static_cast<unsigned __int128>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    n /= 10;
  } while (n != 0);
  return digits;
}

}  // namespace lq
