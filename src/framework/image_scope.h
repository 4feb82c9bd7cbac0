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
#include <utility>

namespace lq::fw {

inline constexpr const char* kImageScheme = "lq-image";

// The largest file the image scheme serves. Anything bigger is answered as
// missing: no image a document shows comes near it, and a page must not be
// able to make the program (or the webview) hold a file of any size.
inline constexpr uint64_t kMaxImageFileBytes = 128ull * 1024 * 1024;

// An open file that an image response sends; closed when dropped.
class ImageFile {
 public:
  ImageFile() = default;
  explicit ImageFile(int fd) : fd_(fd) {}
  ImageFile(ImageFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  ImageFile& operator=(ImageFile&& other) noexcept;
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;
  ~ImageFile();

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Hands the descriptor over; the caller closes it.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// What the image scheme answers for one request. A served GET carries the
// open file, read from its start as the response goes out, so the host never
// holds more of it than the piece in flight; HEAD carries only its length.
struct ImageResponse {
  int status = 200;  // 200, 403 (not allowed), 404 (gone or too large), 405 (not a read), 500
  std::string mime;
  uint64_t length = 0;  // the file's length in bytes, for GET and HEAD
  ImageFile body;       // GET only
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
