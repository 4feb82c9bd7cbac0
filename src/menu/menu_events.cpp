/*
 * Routes a menu click to windows. emit_menu_event takes one snapshot of the windows, notes their
 * labels and the focused one, and lets menu_event_targets, which needs no App, choose the
 * receivers before anything is sent.
 */
#include "menu/menu_events.h"

#include "menu/menu_bar.h"

namespace lq::menu {

std::vector<std::string> menu_event_targets(const std::string& id, const std::optional<std::string>& focused,
                                            const std::vector<std::string>& all) {
  // Tested before the focus, so Quit reaches the windows even when none of them has it.
  if (id == kExit) return all;
  if (focused) return {*focused};
  return {};
}

void emit_menu_event(fw::App& app, const std::string& id) {
  const std::vector<fw::WindowPtr> windows = app.windows();
  std::optional<std::string> focused;
  std::vector<std::string> labels;
  labels.reserve(windows.size());
  for (const fw::WindowPtr& w : windows) {
    if (!focused && w->is_focused().value_or(false)) focused = w->label();
    labels.push_back(w->label());
  }
  const Json payload(id);
  for (const std::string& label : menu_event_targets(id, focused, labels)) (void)app.emit_to(label, kMenuEvent, payload);
}

}  // namespace lq::menu
