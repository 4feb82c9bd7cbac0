/*
 * Decides whether a window, known by its label, may call a framework operation, by looking the
 * operation key up in a fixed table. The table is built on first use: each grant starts from the
 * shared core set, gets its own additions and is then sorted. A query walks the grants, matches
 * the label against their patterns and searches the operations of those that match, so several
 * matching grants add up. A label that matches no pattern is refused every key.
 */
#include "framework/window_grants.h"

#include <algorithm>
#include <initializer_list>

namespace lq::fw {
namespace {

// Appends one key per operation: module "window" with "show" gives "plugin:window|show". It leaves
// the list unsorted, so sorting has to follow the last call.
void add_module(std::vector<std::string>& out, std::string_view module, std::initializer_list<const char*> ops) {
  for (const char* op : ops) out.push_back("plugin:" + std::string(module) + "|" + op);
}

// The framework modules' default sets, which every window of the program gets.
std::vector<std::string> core_operations() {
  std::vector<std::string> ops;
  add_module(ops, "app",
             {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
              "supports_multiple_windows", "version", "framework_version"});
  add_module(ops, "event", {"emit", "emit_to", "listen", "unlisten"});
  add_module(ops, "image", {"from_bytes", "from_path", "new", "rgba", "size"});
  add_module(ops, "menu",
             {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
              "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
              "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
              "set_text", "text"});
  add_module(ops, "path",
             {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"});
  add_module(ops, "resources", {"close"});
  add_module(ops, "tray",
             {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
              "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
              "set_visible"});
  add_module(ops, "webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"});
  add_module(ops, "window",
             {"activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
              "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
              "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
              "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point",
              "outer_position", "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme",
              "title"});
  return ops;
}

std::vector<WindowGrant> build_grants() {
  // "editor-*" also matches "editor-" with nothing after the dash; "main" has no star and matches
  // only itself.
  WindowGrant editor{{"editor-*", "main"}, core_operations()};
  add_module(editor.operations, "dialog", {"message", "open", "save"});
  add_module(editor.operations, "opener", {"open_url", "reveal_item_in_dir"});
  add_module(editor.operations, "process", {"restart"});
  add_module(editor.operations, "updater", {"check", "download", "download_and_install", "install"});
  add_module(editor.operations, "window", {"close", "destroy", "set_fullscreen", "set_title", "start_dragging"});

  // The drag ghost is built hidden and shows itself once its page has drawn the tab.
  WindowGrant ghost{{"drag-ghost"}, core_operations()};
  add_module(ghost.operations, "window", {"show"});

  // The settings page closes itself once its preferences are written, so it
  // destroys its own window besides opening addresses.
  WindowGrant settings{{"settings"}, core_operations()};
  add_module(settings.operations, "opener", {"open_url"});
  add_module(settings.operations, "window", {"destroy"});

  std::vector<WindowGrant> grants{std::move(editor), std::move(ghost), std::move(settings)};
  // window_may_call uses a binary search, which is right only on sorted lists. The core set is not
  // in order and the additions go at its end, so this has to stay the last step.
  for (auto& g : grants) std::sort(g.operations.begin(), g.operations.end());
  return grants;
}

}  // namespace

const std::vector<WindowGrant>& window_grants() {
  // Concurrent first calls wait for a single build; afterwards the table is only read and needs no
  // lock.
  static const std::vector<WindowGrant> grants = build_grants();
  return grants;
}

bool window_label_matches(std::string_view pattern, std::string_view label) {
  // Glob with "*" only: match the literal pieces in order, the first anchored
  // at the start and the last at the end.
  size_t star = pattern.find('*');
  if (star == std::string_view::npos) return pattern == label;
  std::string_view head = pattern.substr(0, star);
  // substr shortens itself for a label shorter than the head, so the comparison fails without
  // reading past the end.
  if (label.substr(0, head.size()) != head) return false;
  label.remove_prefix(head.size());
  pattern.remove_prefix(star + 1);
  while (true) {
    star = pattern.find('*');
    if (star == std::string_view::npos) {
      // The size test has to come first, since the subtraction would wrap around for a short
      // remainder. It also keeps head and tail from sharing characters: "ab*ba" refuses "aba",
      // because only "a" is left after the head.
      return label.size() >= pattern.size() && label.substr(label.size() - pattern.size()) == pattern;
    }
    std::string_view piece = pattern.substr(0, star);
    // The earliest match leaves the longest remainder for the later pieces, so no other position
    // needs trying. With "a*b*c" and "aXbYc", "b" is found at 1 in "XbYc" and leaves "Yc", which
    // ends in "c". Two stars in a row give an empty piece, found at 0, that takes nothing.
    size_t at = label.find(piece);
    if (at == std::string_view::npos) return false;
    label.remove_prefix(at + piece.size());
    pattern.remove_prefix(star + 1);
  }
}

bool window_may_call(const std::string& key, const std::string& window_label) {
  for (const WindowGrant& grant : window_grants()) {
    bool named = std::any_of(grant.windows.begin(), grant.windows.end(),
                             [&](const std::string& p) { return window_label_matches(p, window_label); });
    // A matching grant without the key does not end the search, since a later grant may name the
    // same label.
    if (named && std::binary_search(grant.operations.begin(), grant.operations.end(), key)) return true;
  }
  return false;
}

}  // namespace lq::fw
