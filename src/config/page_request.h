#pragma once
// How the app scheme answers a page's request from the built-in files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/built_in_assets.h"

namespace lq::config {

/// What the app scheme sends back for one request.
struct AssetResponse {
  /// 200 when a built-in file answers; 404 only when the table has no
  /// "/index.html" to fall back on (a broken build).
  int status = 404;
  /// Content type without parameters ("text/javascript", "image/png").
  std::string mime;
  /// The file's plain bytes, decompressed for this request alone.
  std::vector<uint8_t> bytes;
  /// The key of the file that answered ("/settings.html"); empty for 404.
  std::string key;
};

/// The request path as looked up: one trailing "/" removed, percent-decoded
/// (a "%" not followed by two hex digits stays as it is), ill-formed UTF-8
/// replaced by U+FFFD, then "index.html" when empty, else without its leading
/// "/". Anything from a raw "?" or "#" on is not part of the path.
std::string normalize_request_path(std::string_view request_path);

/// Answers a request of the app scheme (lq://localhost/...) from the table.
///
/// Call it from the scheme handler with the request's path only
/// (webkit_uri_scheme_request_get_path: "/", "/settings", "/assets/main-x.js").
/// The path is normalised (see normalize_request_path) and these keys are
/// tried in order: "/" + path, "/" + path + ".html", "/" + path + "/index.html",
/// then "/index.html"; the first that exists and decompresses answers, so an
/// unknown path gets the editor page. The content type comes from the
/// answering key's extension, else from its bytes. Nothing is read from disk
/// and nothing is cached; any input, however malformed, gets an answer.
///
/// For GTK: hand `bytes` to the response without copying, e.g. move the
/// vector to the heap and wrap it with g_bytes_new_with_free_func; set the
/// content type with webkit_uri_scheme_response_set_content_type and also as
/// the "Content-Type" header (scripts read the header).
AssetResponse answer_page_request(const BuiltInAssets& assets, std::string_view request_path);

}  // namespace lq::config
