#pragma once
// The set-up step, run once on the main thread when the event loop is ready
// and the window "main" exists.
#include <string>

#include "framework/app.h"

namespace lq::shell {

// Returns the empty text, or why the program must stop.
std::string setup_app(lq::fw::App& app);

}  // namespace lq::shell
