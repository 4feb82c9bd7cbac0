/*
 * Computes where windows may stand and ends the helper windows with the last editor. The placement
 * code works in physical pixels and widens to 64 bits before adding, narrowing again only for the
 * final position. Failed queries leave a window where it is, and conversions from page numbers
 * clamp before they cast.
 */
#include "shell/window_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lq::shell {

bool is_editor_window_label(std::string_view label) {
  return label == "main" || label.substr(0, 7) == "editor-";
}

void keep_window_on_screen(fw::App& app, fw::Window& window) {
  auto monitors = app.available_monitors();
  if (!monitors) return;
  auto pos = window.outer_position();
  if (!pos) return;
  auto size = window.outer_size();
  if (!size) return;
  // 64-bit: a window near the edge of the 32-bit range must not overflow.
  const int64_t x = pos->x, y = pos->y;
  const int64_t right = x + int64_t(size->width), bottom = y + int64_t(size->height);
  // Integer division rounds down, so a window 801 wide needs 400 visible pixels.
  const int64_t half_width = int64_t(size->width) / 2, half_height = int64_t(size->height) / 2;
  for (const auto& m : *monitors) {
    const int64_t mx = m.position.x, my = m.position.y;
    // Negative when the two lie apart. A window 800 wide at x -500 against a monitor from 0 to
    // 1920 gives 300 - 0 = 300, below the half of 400, so this monitor does not count; at x -400
    // it would.
    const int64_t overlap_x = std::min(mx + int64_t(m.size.width), right) - std::max(mx, x);
    if (overlap_x < half_width) continue;
    const int64_t overlap_y = std::min(my + int64_t(m.size.height), bottom) - std::max(my, y);
    // Both halves must be met on the same monitor; a window split evenly over four of them passes,
    // one with less on each is centred.
    if (overlap_y >= half_height) return;
  }
  window.center();
}

namespace {

// Sums the gaps on both axes, 0 meaning inside. The far edge is exclusive: on a monitor from 0 to
// 1920, x 1919 gives 0, x 1920 gives 1 and x -5 gives 5.
int64_t distance_to(const fw::Monitor& m, fw::PhysicalPosition p) {
  auto axis = [](int64_t v, int64_t lo, int64_t len) { return v < lo ? lo - v : v >= lo + len ? v - (lo + len) + 1 : 0; };
  return axis(p.x, m.position.x, m.size.width) + axis(p.y, m.position.y, m.size.height);
}

// The start on one axis that keeps [start, start + len) inside [lo, lo + room), the left/top
// edge winning when it cannot fit.
int32_t clamp_axis(int64_t start, int64_t len, int64_t lo, int64_t room) {
  // With lo 0, room 1920 and len 800, a start of 1500 becomes 1120. With len 2000 the inner
  // minimum is at most -80 and the outer maximum brings it back to 0.
  return static_cast<int32_t>(std::max(lo, std::min(start, lo + room - len)));
}

}  // namespace

std::optional<fw::PhysicalPosition> position_within_monitor(const std::vector<fw::Monitor>& monitors,
                                                            fw::PhysicalPosition point, fw::PhysicalPosition wanted,
                                                            fw::PhysicalSize outer) {
  const fw::Monitor* best = nullptr;
  // The comparison is strict, so the first monitor in the list wins a tie.
  for (const auto& m : monitors)
    if (!best || distance_to(m, point) < distance_to(*best, point)) best = &m;
  if (!best) return std::nullopt;
  // The monitor is chosen by its full area but the window is clamped to its work area, so a point
  // over a panel still selects that monitor.
  return fw::PhysicalPosition{clamp_axis(wanted.x, outer.width, best->work_position.x, best->work_size.width),
                              clamp_axis(wanted.y, outer.height, best->work_position.y, best->work_size.height)};
}

bool keep_window_on_monitor_of(fw::App& app, fw::Window& window, fw::PhysicalPosition point, fw::PhysicalSize inner) {
  auto monitors = app.available_monitors();
  auto pos = window.outer_position();
  if (!monitors || !pos) return false;
  // The frame around the page, as the window has it now; the size just asked for may not have
  // reached the window yet.
  fw::PhysicalSize outer = inner;
  if (auto o = window.outer_size(), i = window.inner_size(); o && i) {
    // The sizes are unsigned, so the difference is taken only when the outer one is larger;
    // otherwise it would wrap to a huge frame. Outer 1010 and inner 1000 add 10 to the requested
    // width.
    outer.width += o->width > i->width ? o->width - i->width : 0;
    outer.height += o->height > i->height ? o->height - i->height : 0;
  }
  if (auto placed = position_within_monitor(*monitors, point, *pos, outer); placed && *placed != *pos) {
    window.set_position(*placed);
    return true;
  }
  return false;
}

namespace {
bool usable_scale(double s) { return std::isfinite(s) && s > 0; }
}  // namespace

double window_scale_factor(fw::Window& window) {
  if (auto m = window.current_monitor(); m && usable_scale(m->scale_factor)) return m->scale_factor;
  if (auto s = window.scale_factor(); s && usable_scale(*s)) return *s;
  return 1.0;
}

void close_settings_with_last_editor(fw::App& app, const fw::WindowEvent& event) {
  if (event.kind != fw::WindowEventKind::Destroyed) return;
  // This works only if the destroyed window has already left the list; were it still there, it
  // would count as an open editor.
  for (const auto& w : app.windows())
    if (w && is_editor_window_label(w->label())) return;
  if (auto settings = app.window("settings"); settings && !settings->close()) settings->destroy();
  if (auto ghost = app.window("drag-ghost")) ghost->destroy();
}

void watch_last_editor(fw::App& app, fw::Window& window) {
  // The handler keeps a plain pointer, so the app must outlive the window's events.
  fw::App* a = &app;
  window.on_event([a](const fw::WindowEvent& ev) { close_settings_with_last_editor(*a, ev); });
}

int32_t to_position(double v) {
  // NaN compares false with both limits and would reach the cast, which is undefined for NaN and
  // out-of-range values. In range, -3.7 gives -3.
  if (std::isnan(v)) return 0;
  if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

uint32_t to_size(double v) {
  // Negative sizes become 0, so -5 gives 0 and 99.9 gives 99.
  if (std::isnan(v) || v <= 0) return 0;
  if (v >= double(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(v);
}

}  // namespace lq::shell
