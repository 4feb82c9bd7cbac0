#include "shell/editor_windows.h"

#include <glib.h>

#include "shell/reply.h"
#include "stores/preferences_store.h"
#include "shell/window_open.h"
#include "shell/window_placement.h"

namespace lq::shell {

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

fw::WindowSpec editor_window_spec(const std::string& label) {
  fw::WindowSpec spec;
  spec.label = label;
  spec.url = "index.html";
  spec.title = "LumenQuill";
  spec.width = 1100;
  spec.height = 760;
  spec.min_width = 480;
  spec.min_height = 360;
  return spec;
}

void drop_seed(fw::App& app, const std::string& label) {
  auto& pending = app.state<PendingSeedTabs>();
  std::lock_guard lk(pending.mu);
  pending.seeds.erase(label);
}

}  // namespace

Result<std::string> open_editor_window(fw::App& app, TabSeedPayload seed, double x, double y) {
  const std::string label = new_editor_window_label();
  {
    // Stored before the window exists, so its page always finds it.
    auto& pending = app.state<PendingSeedTabs>();
    std::lock_guard lk(pending.mu);
    pending.seeds.insert_or_assign(label, std::move(seed));
  }
  auto built = open_window_or_log(app, editor_window_spec(label), "editor");
  if (!built) {
    drop_seed(app, label);
    return AppError::Unknown;
  }
  fw::Window& window = **built;
  window.set_position({to_position(x), to_position(y)});
  keep_window_on_screen(app, window);
  const double s = window_scale_factor(window);
  window.set_inner_size({to_size(1100 * s), to_size(760 * s)});
  watch_last_editor(app, window);
  watch_pending_seed(app, window);
  apply_stored_theme(app, window);
  return label;
}

std::optional<TabSeedPayload> take_pending_seed_tab(PendingSeedTabs& pending, const std::string& label) {
  std::lock_guard lk(pending.mu);
  auto it = pending.seeds.find(label);
  if (it == pending.seeds.end()) return std::nullopt;
  TabSeedPayload seed = std::move(it->second);
  pending.seeds.erase(it);
  return seed;
}

Status move_tab_to_window(fw::App& app, const std::string& target_label, const TabSeedPayload& seed) {
  fw::WindowPtr target = app.window(target_label);
  if (!target || !is_editor_window_label(target_label)) return AppError::NotFound;
  Json payload;
  to_json(payload, seed);
  make_utf8_valid(payload);
  if (!app.emit_to(target_label, "tab-incoming", payload)) return AppError::Unknown;
  target->set_focus();
  return Unit{};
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
    if (ev.kind == fw::WindowEventKind::Destroyed) drop_seed(*a, label);
  });
}

}  // namespace lq::shell
