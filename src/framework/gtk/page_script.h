#pragma once
// The script put into every page before its own scripts run: the window's
// identity for the page-side framework and the opener's link-click handling.
#include <string>

namespace lq::fw::gtk {

std::string page_start_script(const std::string& label, const std::string& name, const std::string& version);

}  // namespace lq::fw::gtk
