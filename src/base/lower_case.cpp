/*
 * Passes the length explicitly, so `text` needs no terminator; g_autofree releases GLib's buffer
 * on return.
 */
#include "base/lower_case.h"

#include <glib.h>

namespace lq {

std::string lower_case(std::string_view text) {
  g_autofree gchar* lowered = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
  return lowered ? std::string(lowered) : std::string(text);
}

}  // namespace lq
