#pragma once
// Content types of the files the webview is served.
#include <span>
#include <string_view>

namespace lq::config {

/// The content type for a path's extension (case-insensitive), or an empty
/// view when the extension is not one we know.
std::string_view mime_type_for_extension(std::string_view path);

/// The content type that the leading bytes of a file suggest: PNG, JPEG, GIF,
/// WebP, WOFF2, WebAssembly, an HTML document, else plain text for valid UTF-8
/// without control bytes, else "application/octet-stream".
std::string_view mime_type_from_bytes(std::span<const uint8_t> bytes);

/// The extension's type, failing that the one the bytes suggest.
std::string_view mime_type_for(std::string_view path, std::span<const uint8_t> bytes);

}  // namespace lq::config
