#pragma once
// Building a window at run time, with the one log line its failure gets.
#include <string>

#include "base/app_error.h"
#include "framework/app.h"

namespace lq::shell {

// Builds the window; on failure writes "[lumenquill] failed to open the
// <name> window: <error>" to standard error and returns AppError::Unknown.
Result<fw::WindowPtr> open_window_or_log(fw::App& app, const fw::WindowSpec& spec, const std::string& name);

}  // namespace lq::shell
