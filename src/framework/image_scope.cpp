#include "framework/image_scope.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <span>

#include "base/percent_encoding.h"
#include "config/mime_types.h"

namespace lq::fw {
namespace {

// realpath(3) of path, or nullopt.
std::optional<std::string> resolved(const std::string& path) {
  char* r = ::realpath(path.c_str(), nullptr);
  if (!r) return std::nullopt;
  std::string out(r);
  std::free(r);
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// How much of a file's start decides its type.
constexpr size_t kSniffBytes = 512;

}  // namespace

bool is_system_file_path(std::string_view path) {
  for (std::string_view root : {"/proc", "/sys", "/dev"})
    if (path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/')) return true;
  return false;
}

std::string ImageScope::allow(const std::string& canonical_path) {
  if (canonical_path.empty() || canonical_path.front() != '/') return "not an absolute path: " + canonical_path;
  if (is_system_file_path(canonical_path)) return "a system file, not an image: " + canonical_path;
  auto real = resolved(canonical_path);
  if (!real) return std::strerror(errno);
  if (*real != canonical_path) return "not a canonical path: " + canonical_path;
  struct stat st {};
  if (::stat(canonical_path.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file: " + canonical_path;
  std::lock_guard lk(mu_);
  allowed_.insert(canonical_path);
  return {};
}

bool ImageScope::is_allowed(const std::string& path) const {
  std::lock_guard lk(mu_);
  return allowed_.count(path) != 0;
}

ImageResponse ImageScope::serve(const std::string& path, std::string_view method) const {
  ImageResponse out;
  out.mime = "text/plain";
  if (method != "GET" && method != "HEAD") {
    out.status = 405;
    return out;
  }
  if (!is_allowed(path)) {
    out.status = 403;
    return out;
  }
  if (is_system_file_path(path)) {
    out.status = 404;
    return out;
  }
  // The path was canonical when it was allowed; a link put anywhere along it
  // since then makes it resolve elsewhere, and the request is refused.
  auto real = resolved(path);
  if (!real) {
    out.status = errno == ENOENT || errno == ENOTDIR ? 404 : 403;
    return out;
  }
  if (*real != path) {
    out.status = 403;
    return out;
  }
  ImageFile file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.is_open()) {
    out.status = errno == ENOENT ? 404 : 403;
    return out;
  }
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
    out.status = 403;
    return out;
  }
  if (uint64_t(st.st_size) > kMaxImageFileBytes) {
    out.status = 404;
    return out;
  }
  // What the file says its length is now is all that is sent: a file that
  // grows meanwhile (or one that reports less than it yields) is cut there.
  file.set_limit(uint64_t(st.st_size));
  // The type comes from the name and the first bytes; the rest is not read here.
  uint8_t head[kSniffBytes];
  ssize_t n;
  do n = ::pread(file.fd(), head, sizeof head, 0);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    out.status = 500;
    return out;
  }
  std::string_view mime = config::mime_type_for(path, std::span<const uint8_t>(head, size_t(n)));
  // Only images are served as what they are; anything else is plain bytes,
  // so an allowed file can never be shown as a page.
  out.mime = mime.starts_with("image/") ? std::string(mime) : "application/octet-stream";
  out.status = 200;
  out.length = uint64_t(st.st_size);
  if (method == "GET") out.body = std::move(file);
  return out;
}

ImageFile& ImageFile::operator=(ImageFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    left_ = std::exchange(other.left_, 0);
  }
  return *this;
}

long ImageFile::read_some(void* buffer, size_t size) {
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  const size_t want = size_t(std::min<uint64_t>(size, left_));
  if (want == 0) return 0;
  ssize_t n;
  do n = ::read(fd_, buffer, want);
  while (n < 0 && errno == EINTR);
  if (n > 0) left_ -= uint64_t(n);
  return long(n);
}

ImageFile::~ImageFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> image_path_from_url_path(std::string_view url_path) {
  std::string out;
  out.reserve(url_path.size());
  for (size_t i = 0; i < url_path.size(); ++i) {
    char c = url_path[i];
    if (c == '%') {
      if (i + 2 >= url_path.size()) return std::nullopt;
      int hi = hex_value(url_path[i + 1]), lo = hex_value(url_path[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = char(hi * 16 + lo);
      i += 2;
    }
    if (c == '\0') return std::nullopt;
    out += c;
  }
  if (out.empty() || out.front() != '/') return std::nullopt;
  return out;
}

std::string image_url_for_path(std::string_view path) {
  std::string out = std::string(kImageScheme) + "://localhost";
  if (path.empty() || path.front() != '/') out += '/';
  return out + percent_encode(path, "/");
}

}  // namespace lq::fw
