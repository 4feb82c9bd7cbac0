/*
 * Reads GDK's monitors and converts their geometry from logical to physical pixels. all_monitors
 * walks the display in GDK's index order and passes each monitor it finds to monitor_from_gdk.
 */
#include "framework/gtk/monitors.h"

#include <algorithm>
#include <string>

namespace lq::fw::gtk {

Monitor monitor_from_gdk(GdkDisplay* display, GdkMonitor* monitor) {
  Monitor m;
  int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  GdkRectangle g, wa;
  gdk_monitor_get_geometry(monitor, &g);
  gdk_monitor_get_workarea(monitor, &wa);
  const char* model = gdk_monitor_get_model(monitor);
  if (model && *model) {
    m.name = model;
  } else {
    int n = gdk_display_get_n_monitors(display);
    // Without a model name the index serves: the second monitor becomes monitor-1.
    for (int i = 0; i < n; ++i)
      if (gdk_display_get_monitor(display, i) == monitor) m.name = "monitor-" + std::to_string(i);
  }
  m.position = {g.x * scale, g.y * scale};
  // At scale 2, 1280 x 720 becomes 2560 x 1440. Clamping at zero keeps a negative size from
  // wrapping to a huge unsigned one.
  m.size = {uint32_t(std::max(0, g.width * scale)), uint32_t(std::max(0, g.height * scale))};
  m.work_position = {wa.x * scale, wa.y * scale};
  m.work_size = {uint32_t(std::max(0, wa.width * scale)), uint32_t(std::max(0, wa.height * scale))};
  m.scale_factor = scale;
  return m;
}

std::vector<Monitor> all_monitors(GdkDisplay* display) {
  std::vector<Monitor> out;
  int n = gdk_display_get_n_monitors(display);
  for (int i = 0; i < n; ++i)
    if (GdkMonitor* m = gdk_display_get_monitor(display, i)) out.push_back(monitor_from_gdk(display, m));
  return out;
}

}  // namespace lq::fw::gtk
