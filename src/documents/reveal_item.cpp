/*
 * Looks at the path once, asks the file manager to show it, and falls back to opening a folder; an
 * empty text from either call counts as success. Both branches set the folder before asking, so
 * the fallback has its target.
 */
#include "documents/reveal_item.h"

#include <sys/stat.h>

#include "base/path_text.h"

namespace lq::documents {

Status reveal_in_file_manager_task(fw::App& app, const std::string& path) {
  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  std::string folder;
  if (exists && S_ISDIR(st.st_mode)) {
    folder = path;
    if (app.file_manager_show(folder, false).empty()) return ok_status();
  } else {
    std::optional<std::string> parent = parent_of(path);
    // A bare name lies in the current folder.
    folder = parent && !parent->empty() ? *parent : std::string(".");
    bool shown = exists ? app.file_manager_show(path, true).empty() : app.file_manager_show(folder, false).empty();
    if (shown) return ok_status();
  }
  if (!app.open_path(folder).empty()) return AppError::Unknown;
  return ok_status();
}

}  // namespace lq::documents
