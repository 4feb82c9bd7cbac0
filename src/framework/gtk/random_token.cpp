/*
 * Draws 32 random bytes from the kernel and spells them as 64 lowercase hex digits, falling back
 * to /dev/urandom when getrandom fails and aborting when that read fails too.
 */
#include "framework/gtk/random_token.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "base/log_line.h"

namespace lq::fw::gtk {

std::string random_token() {
  uint8_t bytes[32];
  size_t got = 0;
  // getrandom may return fewer bytes than asked or be interrupted, so each pass asks only for the
  // rest.
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) {
      got += size_t(n);
    } else if (n < 0 && errno != EINTR) {
      std::ifstream urandom("/dev/urandom", std::ios::binary);
      if (!urandom.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        // A guessable token would hand a document to any page that asks; stop instead.
        lq::log_line("no cryptographic random source; stopping");
        std::abort();
      }
      got = sizeof bytes;
    }
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  token.reserve(2 * sizeof bytes);
  for (uint8_t b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

}  // namespace lq::fw::gtk
