#include "shell/editor_windows.h"

#include <glib.h>

#include <chrono>

#include "shell/commands/reply.h"
#include "stores/preferences_store.h"
#include "shell/window_open.h"
#include "shell/window_placement.h"

namespace lq::shell {

using namespace commands;

void to_json(Json& j, const WindowBounds& b) {
  j = Json::object();
  j["label"] = b.label;
  j["x"] = b.x;
  j["y"] = b.y;
  j["width"] = b.width;
  j["height"] = b.height;
  j["scaleFactor"] = f64_json(b.scale_factor);
}

std::string new_editor_window_label() {
  g_autofree gchar* uuid = g_uuid_string_random();
  return std::string("editor-") + uuid;
}

namespace {

// How long a new window waits for the window manager to place it, each time it is moved.
constexpr std::chrono::milliseconds kPlacementWait{1500};

fw::WindowSpec editor_window_spec(fw::App& app, const std::string& label) {
  fw::WindowSpec spec;
  spec.first_look = stores::stored_first_look(app);  // the one read of the preferences for this window
  spec.label = label;
  spec.url = "index.html";
  spec.title = "LumenQuill";
  spec.width = 1100;
  spec.height = 760;
  spec.min_width = 480;
  spec.min_height = 360;
  return spec;
}

std::shared_ptr<TabHandOver> remove_seed(PendingSeedTabs& pending, const std::string& label) {
  std::lock_guard lk(pending.mu);
  auto it = pending.seeds.find(label);
  if (it == pending.seeds.end()) return nullptr;
  auto hand_over = std::move(it->second);
  pending.seeds.erase(it);
  return hand_over;
}

}  // namespace

void open_editor_window(fw::App& app, const std::string& source_label, TabSeedPayload seed, double x, double y,
                        std::function<void(Result<std::string>)> reply) {
  const std::string label = new_editor_window_label();
  auto hand_over = std::make_shared<TabHandOver>(
      app, source_label, label, std::move(seed), [reply, label] { reply(label); },
      [reply](AppError why) { reply(why); });
  {
    // Stored before the window exists, so its page always finds it.
    auto& pending = app.state<PendingSeedTabs>();
    std::lock_guard lk(pending.mu);
    pending.seeds.insert_or_assign(label, hand_over);
  }
  const fw::WindowSpec spec = editor_window_spec(app, label);
  auto built = open_window_or_log(app, spec, "editor");
  if (!built) {
    remove_seed(app.state<PendingSeedTabs>(), label);
    return reply(AppError::Unknown);
  }
  fw::Window& window = **built;
  const fw::PhysicalPosition drop{to_position(x), to_position(y)};
  // Each check reads the place the window manager gave, so each waits until it has given it
  // (a window read back too early is seen where it was and left off screen).
  window.set_position(drop);
  window.wait_until_placed(kPlacementWait);
  keep_window_on_screen(app, window);
  const double s = window_scale_factor(window);
  const fw::PhysicalSize inner{to_size(1100 * s), to_size(760 * s)};
  window.set_inner_size(inner);
  // The half-on-screen check above saw the window before its size was set; at its full size a
  // window dropped near an edge would hang off the monitor. A window manager may place the
  // window otherwise than asked: looked at again once it has.
  for (int tries = 0; tries < 3; ++tries) {
    window.wait_until_placed(kPlacementWait);
    if (!keep_window_on_monitor_of(app, window, drop, inner)) break;
  }
  watch_last_editor(app, window);
  watch_pending_seed(app, window);
  (void)window.set_look(*spec.first_look);
  // A window destroyed before its handlers were in place gives the tab back here.
  if (!app.window(label))
    if (auto left = remove_seed(app.state<PendingSeedTabs>(), label)) left->failed(AppError::Unknown);
}

std::optional<TabSeedPayload> take_pending_seed_tab(PendingSeedTabs& pending, const std::string& label) {
  auto hand_over = remove_seed(pending, label);
  if (!hand_over) return std::nullopt;
  hand_over->taken();
  return hand_over->seed();
}

void move_tab_to_window(fw::App& app, const std::string& source_label, const std::string& target_label,
                        TabSeedPayload seed, std::function<void(Status)> reply) {
  fw::WindowPtr target = app.window(target_label);
  if (!target || !is_editor_window_label(target_label)) return reply(AppError::NotFound);
  const Json payload = incoming_tab_payload(seed);
  auto hand_over = std::make_shared<TabHandOver>(
      app, source_label, target_label, std::move(seed), [reply] { reply(Unit{}); },
      [reply](AppError why) { reply(why); });
  fail_hand_over_with_window(*target, hand_over);
  // The receipt keeps the hand-over (and its copy of the tab) until the page answers.
  const bool sent = app.emit_to_with_receipt(target_label, "tab-incoming", payload, [hand_over](bool taken) {
    if (taken)
      hand_over->taken();
    else
      hand_over->failed(AppError::Unknown);
  });
  if (!sent) return hand_over->failed(AppError::Unknown);
  target->set_focus();
}

std::vector<WindowBounds> list_editor_windows_bounds(fw::App& app, const std::string& caller_label) {
  std::vector<WindowBounds> out;
  for (const auto& w : app.windows()) {
    if (!w || !is_editor_window_label(w->label()) || w->label() == caller_label) continue;
    auto pos = w->outer_position();
    if (!pos) continue;
    auto size = w->outer_size();
    if (!size) continue;
    out.push_back({w->label(), pos->x, pos->y, size->width, size->height, window_scale_factor(*w)});
  }
  return out;
}

void watch_pending_seed(fw::App& app, fw::Window& window) {
  fw::App* a = &app;
  std::string label = window.label();
  window.on_event([a, label](const fw::WindowEvent& ev) {
    if (ev.kind != fw::WindowEventKind::Destroyed) return;
    if (auto untaken = remove_seed(a->state<PendingSeedTabs>(), label)) untaken->failed(AppError::Unknown);
  });
}

}  // namespace lq::shell
