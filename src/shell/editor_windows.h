#pragma once
// Further editor windows and the hand-over of tabs between editor windows.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/app_error.h"
#include "framework/app.h"
#include "shell/tab_hand_over.h"
#include "shell/tab_seed.h"

namespace lq::shell {

// Managed state: the seed each new editor window is to open, by label, from
// open_editor_window until the window's page takes it or the window goes.
struct PendingSeedTabs {
  std::mutex mu;
  std::map<std::string, std::shared_ptr<TabHandOver>> seeds;
};

// One editor window's outer rectangle, physical pixels.
struct WindowBounds {
  std::string label;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  double scale_factor = 1.0;
};
void to_json(Json& j, const WindowBounds& b);

// "editor-" followed by a random version-4 UUID.
std::string new_editor_window_label();

// Builds an editor window whose outer top-left corner is at (x, y) physical
// pixels and keeps `seed`, sent from the window `source_label`, for its page.
// Runs on a worker. `reply` gets the new label once the page has taken the
// seed, so the sender keeps the tab until then. Unknown when the window cannot
// be built (the seed is then dropped again) or goes before its page takes the
// seed (the tab goes back, TabHandOver).
void open_editor_window(fw::App& app, const std::string& source_label, TabSeedPayload seed, double x, double y,
                        std::function<void(Result<std::string>)> reply);

// The seed kept for the calling window, removed; none when there is none.
std::optional<TabSeedPayload> take_pending_seed_tab(PendingSeedTabs& pending, const std::string& label);

// Sends "tab-incoming" with the seed to the editor window target_label alone
// and focuses it; `reply` succeeds once the target's page has taken the tab.
// NotFound when there is no such editor window or it goes before taking the
// tab; Unknown when the event cannot be sent or the page does not take it.
void move_tab_to_window(fw::App& app, const std::string& source_label, const std::string& target_label,
                        TabSeedPayload seed, std::function<void(Status)> reply);

// Every other editor window's bounds; a window whose geometry cannot be read
// is left out.
std::vector<WindowBounds> list_editor_windows_bounds(fw::App& app, const std::string& caller_label);

// Window-event handler: drops the window's seed when it is destroyed.
void watch_pending_seed(fw::App& app, fw::Window& window);

}  // namespace lq::shell
