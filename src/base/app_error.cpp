/*
 * Turns failures into the small set of kinds that commands report, and into log text. A failed
 * system call reaches one of the two map functions as an error code; the map logs its full
 * description, sorts it into a coarse category and picks the kind for reading or writing. The
 * names and display texts of the kinds come from one table indexed by the enum's value. Failures
 * the host detects itself have their own error category, which keeps their numbers apart from
 * errno values.
 */
#include "base/app_error.h"

#include <cerrno>

#include "base/log_line.h"

namespace lq {

namespace {
struct KindText {
  std::string_view name;
  std::string_view message;
};

// Row order must match AppError, since the enum's value is the index: TooLarge is 3 and finds the
// fourth row. A new kind needs its row at the same position.
constexpr KindText kKinds[] = {
    {"NotFound", "That file or folder could not be found."},
    {"PermissionDenied", "LumenQuill doesn't have permission to access that location."},
    {"UnsupportedEncoding", "This file isn't in a text encoding LumenQuill supports (expected UTF-8)."},
    {"TooLarge", "This file is too large to open in LumenQuill."},
    {"WriteFailed", "Saving failed. Your changes are still open in the editor."},
    {"ReadFailed", "This file could not be read."},
    {"InvalidPath", "That location isn't valid."},
    {"InvalidName", "A name can't contain / \\ : * ? \" < > | or be \".\" or \"..\"."},
    {"AlreadyExists", "Something with that name already exists here."},
    {"DeleteFailed", "That item couldn't be moved to the trash."},
    {"ExternalChangeConflict", "This file changed on disk since it was last opened."},
    {"DocumentNotSaved", "Save this document first, then try again."},
    {"Unknown", "Something went wrong."},
};
}  // namespace

// There is no range check, so e must be a declared kind. The view points at a literal and stays
// valid for the whole run.
std::string_view app_error_name(AppError e) { return kKinds[static_cast<size_t>(e)].name; }
std::string_view app_error_message(AppError e) { return kKinds[static_cast<size_t>(e)].message; }

Json app_error_json(AppError e) {
  Json j = Json::object();
  j["kind"] = std::string(app_error_name(e));
  return j;
}

std::string describe_io_error(const std::error_code& ec) {
  // Only these two categories carry errno values; without this test WriteZero, whose value is 2,
  // would be logged as "os error 2".
  if (ec.category() != std::system_category() && ec.category() != std::generic_category()) return ec.message();
  return ec.message() + " (os error " + std::to_string(ec.value()) + ")";
}

std::string describe_errno(int err) { return describe_io_error(std::error_code(err, std::system_category())); }

namespace {
class HostIoCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "lumenquill-io"; }
  std::string message(int code) const override {
    switch (static_cast<HostIoError>(code)) {
      case HostIoError::NotARegularFile:
        return "not a regular file";
      case HostIoError::WriteZero:
        return "failed to write whole buffer";
    }
    // Reached only for a number that is not a declared HostIoError.
    return "i/o error";
  }
};
}  // namespace

std::error_code make_error_code(HostIoError e) {
  // Error categories are compared by address, so all codes must share this one object.
  static const HostIoCategory category;
  return {static_cast<int>(e), category};
}

namespace {
enum class IoCategory { NotFound, PermissionDenied, AlreadyExists, Other };

IoCategory categorise(const std::error_code& ec) {
  // Host errors must leave here: on Linux NotARegularFile (1) equals EPERM and WriteZero (2)
  // equals ENOENT, so the switch would misread them.
  if (ec.category() != std::system_category() && ec.category() != std::generic_category()) return IoCategory::Other;
  switch (ec.value()) {
    case ENOENT:
      return IoCategory::NotFound;
    case EACCES:
    case EPERM:
      return IoCategory::PermissionDenied;
    case EEXIST:
      return IoCategory::AlreadyExists;
    default:
      return IoCategory::Other;
  }
}
}  // namespace

// Logs first, because the kind returned no longer tells which error it was. EEXIST has no case of
// its own here and becomes ReadFailed.
AppError map_read_error(const std::error_code& ec) {
  log_line("io error: " + describe_io_error(ec));
  switch (categorise(ec)) {
    case IoCategory::NotFound:
      return AppError::NotFound;
    case IoCategory::PermissionDenied:
      return AppError::PermissionDenied;
    default:
      return AppError::ReadFailed;
  }
}

AppError map_write_error(const std::error_code& ec) {
  log_line("write error: " + describe_io_error(ec));
  switch (categorise(ec)) {
    case IoCategory::NotFound:
      return AppError::NotFound;
    case IoCategory::PermissionDenied:
      return AppError::PermissionDenied;
    case IoCategory::AlreadyExists:
      return AppError::AlreadyExists;
    default:
      return AppError::WriteFailed;
  }
}

}  // namespace lq
