/*
 * Picks a content type from a path's extension and looks at the file's bytes when the extension
 * gives none. The byte checks run from exact signatures through an HTML test to a plain-text test,
 * ending in a generic binary type. That order matters, since an HTML page would also pass as plain
 * text. The returned views refer to string literals, so callers may keep them.
 */
#include "config/mime_types.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>

#include "base/utf8.h"

namespace lq::config {

namespace {

// Extensions stand here in lower case and without the dot, because the search lower-cases the
// path's extension and then compares exactly.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> by_extension{{
    {"html", "text/html"},
    {"htm", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"wasm", "application/wasm"},
    {"woff2", "font/woff2"},
    {"woff", "font/woff"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"avif", "image/avif"},
    {"ico", "image/x-icon"},
    {"bmp", "image/bmp"},
    {"txt", "text/plain"},
    {"md", "text/markdown"},
    {"xml", "application/xml"},
}};

// The cast matters where char is signed: 0x89 in a signature would be negative there and never
// equal the byte 137.
bool starts_with(std::span<const uint8_t> bytes, std::string_view magic) {
  return bytes.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), bytes.begin(),
                    [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; });
}

bool looks_like_html(std::span<const uint8_t> bytes) {
  size_t i = 0;
  if (starts_with(bytes, "\xEF\xBB\xBF")) i = 3;
  while (i < bytes.size() && std::isspace(bytes[i])) ++i;
  // Fourteen characters are enough: "<!doctype html" is exactly that long, and "<html" is shorter.
  // Lower-casing them makes the test ignore letter case.
  std::string head;
  for (size_t j = i; j < bytes.size() && head.size() < 14; ++j)
    head.push_back(static_cast<char>(std::tolower(bytes[j])));
  return head.starts_with("<!doctype html") || head.starts_with("<html");
}

}  // namespace

std::string_view mime_type_for_extension(std::string_view path) {
  const auto slash = path.rfind('/');
  // Only the last path segment counts, so the dot in "/v1.2/readme" is not taken for the start of
  // an extension.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == name.size()) return {};
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [e, mime] : by_extension) {
    if (e == ext) return mime;
  }
  return {};
}

std::string_view mime_type_from_bytes(std::span<const uint8_t> bytes) {
  if (starts_with(bytes, "\x89PNG\r\n\x1A\n")) return "image/png";
  if (starts_with(bytes, "\xFF\xD8\xFF")) return "image/jpeg";
  if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) return "image/gif";
  // A RIFF container names its format at offset 8, after a four-byte size. The length check comes
  // before subspan(8), which must not start past the end.
  if (starts_with(bytes, "RIFF") && bytes.size() >= 12 &&
      starts_with(bytes.subspan(8), "WEBP"))
    return "image/webp";
  if (starts_with(bytes, "wOF2")) return "font/woff2";
  // The explicit length is needed because the signature begins with a zero byte, where a plain
  // literal would end and match everything.
  if (starts_with(bytes, std::string_view("\0asm", 4))) return "application/wasm";
  if (looks_like_html(bytes)) return "text/html";
  // Tab, line feed, carriage return and form feed are allowed in text. An empty file has no
  // control byte and so ends up as plain text.
  const bool control = std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) {
    return b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f';
  });
  if (!control && is_valid_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
    return "text/plain";
  return "application/octet-stream";
}

std::string_view mime_type_for(std::string_view path, std::span<const uint8_t> bytes) {
  const auto by_name = mime_type_for_extension(path);
  return by_name.empty() ? mime_type_from_bytes(bytes) : by_name;
}

}  // namespace lq::config
