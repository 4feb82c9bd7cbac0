/*
 * Turns a path into its canonical form and registers that form with the image scope. Both tests,
 * for system files and by the scope itself, see the resolved path, so a link is judged by its
 * target.
 */
#include "documents/image_access.h"

#include <cerrno>
#include <cstdlib>

#include "base/log_line.h"
#include "framework/image_scope.h"

namespace lq::documents {

Result<std::string> canonical_image_path(const std::string& path) {
  if (path.empty()) return map_read_error(std::make_error_code(std::errc::no_such_file_or_directory));
  // With a null buffer realpath allocates the result, which must be released with free.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return map_read_error(last_errno());
  std::string out(real);
  std::free(real);
  return out;
}

Result<std::string> allow_image_file_task(fw::App& app, const std::string& path) {
  Result<std::string> canonical = canonical_image_path(path);
  if (!canonical) return canonical.error();
  // The kernel's files (/proc, /sys, /dev) exist but are never a document's
  // image: the page shows them as missing.
  if (fw::is_system_file_path(*canonical)) {
    log_line("could not allow image path: a system file, not an image: " + *canonical);
    return AppError::NotFound;
  }
  // An empty answer means the file was allowed; otherwise the text is the reason, which is logged.
  std::string refusal = app.image_scope().allow(*canonical);
  if (!refusal.empty()) {
    log_line("could not allow image path: " + refusal);
    return AppError::InvalidPath;
  }
  return canonical;
}

}  // namespace lq::documents
