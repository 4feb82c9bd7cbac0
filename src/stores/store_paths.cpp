/*
 * Builds the location of each store file from one shared helper, which asks the framework for the
 * data folder on every call and appends a fixed name. No result is cached.
 */
#include "stores/store_paths.h"

namespace lq::stores {

namespace {

Result<std::filesystem::path> in_app_data(const fw::App& app, const char* name) {
  std::optional<std::filesystem::path> dir = app.app_data_dir();
  // Stops here because there is no folder to join to; a bare relative name would resolve against
  // the working directory.
  if (!dir) return AppError::Unknown;
  return *dir / name;
}

}  // namespace

Result<std::filesystem::path> preferences_path(const fw::App& app) { return in_app_data(app, "preferences.json"); }
Result<std::filesystem::path> recent_files_path(const fw::App& app) { return in_app_data(app, "recent-files.json"); }
Result<std::filesystem::path> session_path(const fw::App& app) { return in_app_data(app, "session.json"); }
Result<std::filesystem::path> install_info_path(const fw::App& app) { return in_app_data(app, "install.json"); }
Result<std::filesystem::path> dictionaries_dir(const fw::App& app) { return in_app_data(app, "dictionaries"); }

}  // namespace lq::stores
