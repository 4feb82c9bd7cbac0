/*
 * Screens an address by its scheme and control characters, and separately launches one through
 * GIO. Launching does not repeat the screening, so the check has to come first.
 */
#include "framework/opener.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>

#include "base/glib_error.h"

namespace lq::fw {

bool opener_allows_url(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;  // no control characters in an address
  if (scheme == "mailto" || scheme == "tel") return url.size() > colon + 1;
  if (scheme == "http" || scheme == "https") return url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
  return false;
}

std::string open_url_with_default_program(const std::string& url) {
  g_autoptr(GError) err = nullptr;
  if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &err)) return {};
  return glib_error_text(err);
}

}  // namespace lq::fw
