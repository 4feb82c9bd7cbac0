/*
 * Wraps build_window so that a caller gets either the window or AppError::Unknown, with the
 * detailed reason going only to the log.
 */
#include "shell/window_open.h"

#include <iostream>

namespace lq::shell {

Result<fw::WindowPtr> open_window_or_log(fw::App& app, const fw::WindowSpec& spec, const std::string& name) {
  fw::BuildResult built = app.build_window(spec);
  if (!built) {
    std::cerr << "[lumenquill] failed to open the " << name << " window: " << built.error << "\n";
    return AppError::Unknown;
  }
  return built.window;
}

}  // namespace lq::shell
