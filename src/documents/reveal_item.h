#pragma once
// Showing a file or folder in the user's file manager.
#include <string>

#include "base/app_error.h"
#include "framework/app.h"

namespace lq::documents {

// A folder (links followed) is shown itself; an existing file is shown
// selected inside its folder; a path that names nothing opens the folder that
// held it ("." when it has none). The file manager is asked over D-Bus first;
// when that fails the folder is opened with the default program. Unknown only
// when neither works (nothing is logged).
Status reveal_in_file_manager_task(fw::App& app, const std::string& path);

}  // namespace lq::documents
