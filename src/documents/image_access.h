#pragma once
// Letting pages show one local image file through the image scheme.
#include <string>

#include "base/app_error.h"
#include "framework/app.h"

namespace lq::documents {

// The absolute path with links resolved and "." and ".." gone. A path that
// cannot be resolved logs an io error line and gives NotFound,
// PermissionDenied or ReadFailed.
Result<std::string> canonical_image_path(const std::string& path);

// Resolves path and allows exactly that file in the image scope; gives the
// canonical path the page then asks for. Only regular files are allowed:
// anything else (a folder, a device, a pipe) logs "could not allow image
// path: ..." and gives InvalidPath, and nothing is added. A file of the
// kernel's own file systems (/proc, /sys, /dev) gives NotFound.
Result<std::string> allow_image_file_task(fw::App& app, const std::string& path);

}  // namespace lq::documents
