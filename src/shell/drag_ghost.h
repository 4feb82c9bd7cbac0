#pragma once
// The small window that follows the pointer while a tab is dragged outside
// its window. There is at most one, labelled "drag-ghost".
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "base/app_error.h"
#include "framework/app.h"

namespace lq::shell {

// What the ghost shows.
struct GhostContent {
  std::string title;
  bool is_dirty = false;
};
void to_json(Json& j, const GhostContent& c);

// Managed state: the content for the ghost's page, until it takes it.
struct PendingGhostContent {
  std::mutex mu;
  std::optional<GhostContent> content;
  // When the latest close_drag_ghost reached the host (the arrival of its
  // call): an open that came before it shows nothing, even when its worker
  // starts or finishes building only after the close has run.
  uint64_t last_close = 0;
};

// Sizes the ghost to 180 x 32 logical pixels and puts its left edge at x,
// vertically centred on y (physical pixels). Failures are ignored.
void place_drag_ghost(fw::Window& ghost, double x, double y);

// Moves the ghost when it exists; otherwise keeps the content and builds it,
// hidden (its page shows it once it has drawn the tab) and in the page process
// of `source`, the window the drag runs in. Unknown when the window cannot be
// built. `arrival` is when the call reached the host (CommandContext::arrival):
// a close that came later wins.
Status open_drag_ghost(fw::App& app, uint64_t arrival, const std::string& source, std::string title, bool is_dirty,
                       double x, double y);
void move_drag_ghost(fw::App& app, double x, double y);
void close_drag_ghost(fw::App& app, uint64_t arrival);
std::optional<GhostContent> take_pending_ghost_content(PendingGhostContent& pending);

}  // namespace lq::shell
