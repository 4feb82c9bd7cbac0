#pragma once
// GDK monitors as the framework's Monitor records (physical pixels).
#include <gdk/gdk.h>

#include <vector>

#include "framework/geometry.h"

namespace lq::fw::gtk {

Monitor monitor_from_gdk(GdkDisplay* display, GdkMonitor* monitor);
std::vector<Monitor> all_monitors(GdkDisplay* display);

}  // namespace lq::fw::gtk
