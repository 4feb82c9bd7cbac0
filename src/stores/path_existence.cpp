#include "stores/path_existence.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace lq::stores {

PathExistence test_path_existence(std::string_view path) {
  // A NUL cannot be part of a file name; the system would test a shorter path.
  if (path.find('\0') != std::string_view::npos) return PathExistence::Unknown;
  const std::string text(path);
  struct stat st {};
  if (::stat(text.c_str(), &st) == 0) return PathExistence::Exists;
  if (errno == ENOENT || errno == ENOTDIR) return PathExistence::Missing;
  return PathExistence::Unknown;
}

}  // namespace lq::stores
