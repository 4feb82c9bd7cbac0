/*
 * Turns a request path into a file from the built-in table. The path is cut, decoded and repaired
 * first, then tried as up to four keys until one can be read. For "/settings/" the keys begin with
 * "/settings" and "/settings.html". A file that fails to decompress counts as absent, so the
 * search moves on to the next key.
 */
#include "config/page_request.h"

#include <array>
#include <optional>

#include "config/mime_types.h"
#include "base/utf8.h"

namespace lq::config {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Both digits must lie inside the text, so a trailing "%4" is copied as it stands. "%41" gives
    // 4 * 16 + 1 = 65, the letter A.
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = hex_value(s[i + 1]);
      const int lo = hex_value(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

}  // namespace

std::string normalize_request_path(std::string_view request_path) {
  // The cut comes before decoding, so an encoded "%3F" stays in the file name instead of starting
  // a query.
  std::string_view path = request_path.substr(0, request_path.find_first_of("?#"));
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = to_valid_utf8(percent_decode(path));
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

AssetResponse answer_page_request(const BuiltInAssets& assets, std::string_view request_path) {
  const std::string path = normalize_request_path(request_path);
  const std::array<std::string, 4> candidates{
      "/" + path,
      "/" + path + ".html",
      "/" + path + "/index.html",
      "/index.html",
  };
  for (const auto& key : candidates) {
    std::optional<std::vector<uint8_t>> bytes = assets.read(key);
    if (!bytes) continue;
    AssetResponse response;
    response.status = 200;
    // The type follows the key that answered, not the request: "/settings" served from
    // "/settings.html" is text/html.
    response.mime = std::string(mime_type_for(key, *bytes));
    response.bytes = std::move(*bytes);
    response.key = key;
    return response;
  }
  AssetResponse missing;
  missing.status = 404;
  missing.mime = "text/plain";
  return missing;
}

}  // namespace lq::config
