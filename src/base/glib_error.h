#pragma once
// The text of a GLib error, for messages and log lines.
#include <glib.h>

#include <string>

namespace lq {

// The error's message; "unknown error" when there is no error or no text.
inline std::string glib_error_text(const GError* error) {
  if (!error || !error->message || !*error->message) return "unknown error";
  return error->message;
}

}  // namespace lq
