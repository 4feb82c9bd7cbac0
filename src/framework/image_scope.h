#pragma once
// The local image files pages may load through the image scheme.
//
// Pages cannot read local files. The host allows one file at a time (by its
// canonical path) and the page then asks for it as
//   lq-image://localhost/<the path, percent-encoded>
// (image_url_for_path). The scope only grows while the program runs.
//
// Every request is checked again when it is served: the requested path must
// be exactly one that was allowed, it must still resolve to itself (no link
// has been put in its way since), and it must still be a regular file. Only
// reading is served.
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lq::fw {

inline constexpr const char* kImageScheme = "lq-image";

// What the image scheme answers for one request.
struct ImageResponse {
  int status = 200;  // 200, 403 (not allowed), 404 (gone), 405 (not a read), 500
  std::string mime;
  std::vector<uint8_t> bytes;
};

class ImageScope {
 public:
  // Allows exactly this path, which must be absolute and canonical and name a
  // regular file. Returns the empty text, or why it was refused.
  std::string allow(const std::string& canonical_path);
  bool is_allowed(const std::string& path) const;

  // Answers a request for `path` (already decoded from the address) made with
  // the HTTP `method`.
  ImageResponse serve(const std::string& path, std::string_view method = "GET") const;

 private:
  mutable std::mutex mu_;
  std::set<std::string> allowed_;
};

// The file path an image address names: its path part (as spelled, without
// query or fragment) percent-decoded. nullopt when it is not an absolute path
// or decodes to something no file can be named (a NUL, bad escapes).
std::optional<std::string> image_path_from_url_path(std::string_view url_path);

// The address under which the image scheme serves `path`.
std::string image_url_for_path(std::string_view path);

}  // namespace lq::fw
