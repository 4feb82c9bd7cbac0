#pragma once
// Placement and lifetime helpers shared by every window the shell makes.
#include <cstdint>
#include <optional>
#include <vector>
#include <string_view>

#include "framework/app.h"

namespace lq::shell {

// "main", or any label whose first 7 bytes are "editor-".
bool is_editor_window_label(std::string_view label);

// Centres the window when no single monitor holds at least half its width and
// at least half its height (exactly half counts). A query that fails leaves
// the window where it is. Best effort: never fails.
void keep_window_on_screen(fw::App& app, fw::Window& window);

// Where a window of `outer` size wanted at `wanted` (its top-left corner) goes so that it lies
// wholly in the work area of the monitor holding `point` (else the nearest monitor): moved
// left and up just enough, never past the area's left or top edge. nullopt without monitors.
std::optional<fw::PhysicalPosition> position_within_monitor(const std::vector<fw::Monitor>& monitors,
                                                            fw::PhysicalPosition point, fw::PhysicalPosition wanted,
                                                            fw::PhysicalSize outer);

// Moves a window that was given the inner size `inner` so that it lies wholly on the monitor
// of `point` (a new window dropped there). Best effort: a failed query leaves it alone. True
// when it asked for a move.
bool keep_window_on_monitor_of(fw::App& app, fw::Window& window, fw::PhysicalPosition point, fw::PhysicalSize inner);

// The scale factor of the window's monitor, else the window's own, else 1.0;
// a value that is not a finite positive number is skipped.
double window_scale_factor(fw::Window& window);

// Window-event handler: when the window is destroyed and no editor window is
// left, closes "settings" and destroys "drag-ghost", so the event loop can end.
// The settings page is asked to close (it first hands the host a change still
// waiting to be saved, then closes itself); when it cannot be asked, it is
// destroyed.
void close_settings_with_last_editor(fw::App& app, const fw::WindowEvent& event);
// Registers the handler above on an editor window.
void watch_last_editor(fw::App& app, fw::Window& window);

// Page coordinates to window positions and sizes: truncation toward zero,
// clamped to the type's range, NaN giving 0.
int32_t to_position(double v);
uint32_t to_size(double v);

}  // namespace lq::shell
