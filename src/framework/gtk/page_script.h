#pragma once
// The script put into the main frame of every page before its own scripts
// run: the window's identity for the page-side framework, the key its bridge
// messages carry, and the opener's link-click handling.
#include <string>

namespace lq::fw::gtk {

// `bridge_key` is added to every object the page posts to the bridge; frames
// inside the page do not get the script, so their messages lack it.
std::string page_start_script(const std::string& label, const std::string& name, const std::string& version,
                              const std::string& bridge_key);

}  // namespace lq::fw::gtk
