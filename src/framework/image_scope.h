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
// reading is served, and never more than the length the file had when the
// request came (nor more than kMaxImageFileBytes). The kernel's own files
// (/proc, /sys, /dev) are never images: they report a length of 0 and may
// never end, so they are refused and answered as missing.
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

// True for a path in the kernel's own file systems (/proc, /sys, /dev and
// everything below them), whatever kind of file it names there.
bool is_system_file_path(std::string_view canonical_path);

// An open file that an image response sends, read from its start and never
// past `limit` bytes, however much more the file holds or gains meanwhile;
// closed when dropped.
class ImageFile {
 public:
  ImageFile() = default;
  explicit ImageFile(int fd, uint64_t limit = 0) : fd_(fd), left_(limit) {}
  ImageFile(ImageFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), left_(std::exchange(other.left_, 0)) {}
  ImageFile& operator=(ImageFile&& other) noexcept;
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;
  ~ImageFile();

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // How many bytes may still be read.
  uint64_t left() const { return left_; }
  void set_limit(uint64_t limit) { left_ = limit; }
  // Reads the next piece, at most `size` bytes and never past the limit: the
  // count read, 0 at the limit or the file's end, -1 with errno on failure.
  long read_some(void* buffer, size_t size);

 private:
  int fd_ = -1;
  uint64_t left_ = 0;
};

// What the image scheme answers for one request. A served GET carries the
// open file, read from its start as the response goes out, so the host never
// holds more of it than the piece in flight; HEAD carries only its length.
struct ImageResponse {
  int status = 200;  // 200, 403 (not allowed), 404 (gone or too large), 405 (not a read), 500
  std::string mime;
  uint64_t length = 0;  // the file's length in bytes, for GET and HEAD
  ImageFile body;       // GET only; reads exactly up to `length`
};

class ImageScope {
 public:
  // Allows exactly this path, which must be absolute and canonical and name a
  // regular file outside the kernel's file systems. Returns the empty text, or
  // why it was refused.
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
