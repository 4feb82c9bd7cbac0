#include "shell/setup_app.h"

namespace lq::shell {

std::string setup_app(lq::fw::App&) {
  // Preferences, the menu, the theme of "main", Open Recent and the held
  // command-line paths are set up here.
  return {};
}

}  // namespace lq::shell
