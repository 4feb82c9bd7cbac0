/*
 * Shows the settings window, at most one at a time, looked up by its label. An existing window is
 * focused and told the section by an event, while a new one gets the section in its address and is
 * placed over "main", then checked against the monitors and stripped of its menu.
 */
#include "shell/settings_window.h"

#include <iostream>

#include "base/percent_encoding.h"

#include "stores/preferences_store.h"
#include "shell/window_placement.h"

namespace lq::shell {

std::optional<std::pair<double, double>> place_settings_window(fw::App& app) {
  fw::WindowPtr main = app.window("main");
  if (!main) return std::nullopt;
  auto s = main->scale_factor();
  if (!s) return std::nullopt;
  auto pos = main->outer_position();
  if (!pos) return std::nullopt;
  auto size = main->outer_size();
  if (!size) return std::nullopt;
  // Positions and sizes arrive in physical pixels and are divided by the scale first. With scale
  // 2, x 200 and width 2400: 100 + (1200 - 640) / 2 = 380. A "main" narrower than 640 gives a
  // start left of its own edge.
  const double x = pos->x / *s + (size->width / *s - 640) / 2;
  const double y = pos->y / *s + (size->height / *s - 720) / 2;
  return std::make_pair(x, y);
}

void open_settings_window(fw::App& app, const std::optional<std::string>& section) {
  if (fw::WindowPtr existing = app.window("settings")) {
    existing->set_focus();
    // Addressed to the settings page alone, so that it is held until the page listens.
    if (section) app.emit_to("settings", "settings-navigate", Json(*section));
    return;
  }
  fw::WindowSpec spec;
  spec.label = "settings";
  spec.url = section ? "settings.html?section=" + percent_encode(*section) : "settings.html";
  spec.title = app.name() + " Settings";
  spec.width = 640;
  spec.height = 720;
  spec.min_width = 520;
  spec.min_height = 480;
  spec.first_look = stores::stored_first_look(app);
  // Without a place, x and y stay unset and the window is still built.
  if (auto place = place_settings_window(app)) {
    spec.x = place->first;
    spec.y = place->second;
  }
  fw::BuildResult built = app.build_window(spec);
  if (!built) {
    std::cerr << "[lumenquill] failed to open the settings window\n";
    return;
  }
  keep_window_on_screen(app, *built.window);
  built.window->remove_menu();
  (void)built.window->set_look(*spec.first_look);
}

}  // namespace lq::shell
