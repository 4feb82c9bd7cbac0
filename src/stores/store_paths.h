#pragma once
// Where each store file lives: the application data folder joined with the
// file's name. These only join paths; nothing is created or tested on disk.
// Each gives "Unknown" when the framework cannot tell the folder.
#include <filesystem>

#include "base/app_error.h"
#include "framework/app.h"

namespace lq::stores {

Result<std::filesystem::path> preferences_path(const fw::App& app);
Result<std::filesystem::path> recent_files_path(const fw::App& app);
Result<std::filesystem::path> session_path(const fw::App& app);
Result<std::filesystem::path> install_info_path(const fw::App& app);
// The folder of spelling dictionaries and the user word list.
Result<std::filesystem::path> dictionaries_dir(const fw::App& app);

}  // namespace lq::stores
