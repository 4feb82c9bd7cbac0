#include "shell/drag_ghost.h"

#include <algorithm>

#include "shell/window_open.h"
#include "shell/window_placement.h"

namespace lq::shell {

namespace {
constexpr const char* kGhostLabel = "drag-ghost";
}

void to_json(Json& j, const GhostContent& c) {
  j = Json::object();
  j["title"] = c.title;
  j["isDirty"] = c.is_dirty;
}

void place_drag_ghost(fw::Window& ghost, double x, double y) {
  const double s = window_scale_factor(ghost);
  ghost.set_inner_size({to_size(180 * s), to_size(32 * s)});
  ghost.set_position({to_position(x), to_position(y - 16 * s)});
}

namespace {

// True when a close reached the host after the call that arrived at `arrival`.
bool closed_since(PendingGhostContent& pending, uint64_t arrival) {
  std::lock_guard lk(pending.mu);
  return pending.last_close > arrival;
}

}  // namespace

Status open_drag_ghost(fw::App& app, uint64_t arrival, const std::string& source, std::string title, bool is_dirty,
                       double x, double y) {
  auto& pending = app.state<PendingGhostContent>();
  // The drag this open began for has already ended.
  if (closed_since(pending, arrival)) return Unit{};
  if (auto existing = app.window(kGhostLabel)) {
    place_drag_ghost(*existing, x, y);
    return Unit{};
  }
  {
    std::lock_guard lk(pending.mu);
    pending.content = GhostContent{std::move(title), is_dirty};
  }
  fw::WindowSpec spec;
  spec.label = kGhostLabel;
  spec.url = "drag-ghost.html";
  spec.width = 180;
  spec.height = 32;
  spec.decorations = false;
  spec.resizable = false;
  spec.always_on_top = true;
  spec.focus = false;
  spec.skip_taskbar = true;
  spec.shadow = false;
  // Built hidden: its page shows it once the tab's name is drawn, so it never shows an empty
  // box. Its page shares the page process of the window the drag runs in, which is up already.
  spec.visible = false;
  spec.share_process_with = source;
  auto built = open_window_or_log(app, spec, "drag-ghost");
  if (!built) return AppError::Unknown;
  (*built)->remove_menu();  // a tab image, not a window of its own
  place_drag_ghost(**built, x, y);
  (*built)->set_ignore_cursor_events(true);
  // A close that came while the window was being built found nothing to
  // close; one that comes from now on finds the window.
  if (closed_since(pending, arrival)) (*built)->destroy();
  return Unit{};
}

void move_drag_ghost(fw::App& app, double x, double y) {
  if (auto ghost = app.window(kGhostLabel)) place_drag_ghost(*ghost, x, y);
}

void close_drag_ghost(fw::App& app, uint64_t arrival) {
  {
    auto& pending = app.state<PendingGhostContent>();
    std::lock_guard lk(pending.mu);
    pending.last_close = std::max(pending.last_close, arrival);
  }
  if (auto ghost = app.window(kGhostLabel)) ghost->destroy();
}

std::optional<GhostContent> take_pending_ghost_content(PendingGhostContent& pending) {
  std::lock_guard lk(pending.mu);
  std::optional<GhostContent> out = std::move(pending.content);
  pending.content.reset();
  return out;
}

}  // namespace lq::shell
