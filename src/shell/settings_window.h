#pragma once
// The one settings window, "settings".
#include <optional>
#include <string>
#include <utility>

#include "framework/app.h"

namespace lq::shell {

// The logical top-left corner that centres a 640 x 720 window over the outer
// rectangle of "main"; none when "main" is missing or a query fails.
std::optional<std::pair<double, double>> place_settings_window(fw::App& app);

// Focuses the settings window (and sends "settings-navigate" with the section
// when one is given), or builds it over "main" with the section in its page
// address. Never fails: a build failure is logged and the reply is still null.
void open_settings_window(fw::App& app, const std::optional<std::string>& section);

}  // namespace lq::shell
