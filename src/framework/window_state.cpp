/*
 * Turns the window-state file into records keyed by window label, and back. Reading judges each
 * label by itself, so a bad record is dropped and the others stay. Writing replaces the whole file
 * with the records given, so an entry skipped on reading is gone after the next write unless the
 * caller puts it back.
 */
#include "framework/window_state.h"

#include <glib.h>

#include <algorithm>
#include <limits>

#include "base/glib_error.h"
#include "base/json.h"

namespace lq::fw {

bool WindowStateSettings::keeps(const std::string& label) const {
  // The denylist wins over the filter. With no filter set, every other label is kept; calling an
  // empty std::function would throw.
  if (std::find(denylist.begin(), denylist.end(), label) != denylist.end()) return false;
  return !filter || filter(label);
}

namespace {

// Reads an integer that fits `T`. On failure `out` keeps its value, which the optional keys rely
// on for their defaults.
template <class T>
bool read_int(const Json& obj, const char* key, T& out) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_number_integer()) return false;
  // A value above the int64_t range could turn negative if read as signed, so unsigned numbers get
  // their own check. A width of -1 takes the signed path and fails the minimum of 0.
  if (it->is_number_unsigned()) {
    auto v = it->get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(v);
    return true;
  }
  auto v = it->get<int64_t>();
  if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) || v > static_cast<int64_t>(std::numeric_limits<T>::max()))
    return false;
  out = static_cast<T>(v);
  return true;
}

bool read_bool(const Json& obj, const char* key, bool& out) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

}  // namespace

WindowStateMap read_window_state(const std::filesystem::path& file) {
  WindowStateMap out;
  g_autofree gchar* text = nullptr;
  gsize len = 0;
  if (!g_file_get_contents(file.c_str(), &text, &len, nullptr)) return out;
  Json doc = Json::parse(text, text + len, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return out;
  for (auto& [label, v] : doc.items()) {
    if (!v.is_object()) continue;
    WindowStateRecord r;
    bool ok = read_int(v, "width", r.width) && read_int(v, "height", r.height) && read_int(v, "x", r.x) &&
              read_int(v, "y", r.y) && read_bool(v, "maximized", r.maximized) && read_bool(v, "visible", r.visible) &&
              read_bool(v, "decorated", r.decorated);
    if (!ok) continue;
    // Unlike the keys above, the earlier position and the fullscreen flag may be missing without
    // costing the record.
    if (!read_int(v, "prev_x", r.prev_x)) r.prev_x = r.x;
    if (!read_int(v, "prev_y", r.prev_y)) r.prev_y = r.y;
    read_bool(v, "fullscreen", r.fullscreen);
    out[label] = r;
  }
  return out;
}

std::string write_window_state(const std::filesystem::path& file, const WindowStateMap& records) {
  Json doc = Json::object();
  for (const auto& [label, r] : records) {
    doc[label] = Json{{"width", r.width},       {"height", r.height},       {"x", r.x},
                      {"y", r.y},               {"prev_x", r.prev_x},       {"prev_y", r.prev_y},
                      {"maximized", r.maximized}, {"visible", r.visible}, {"decorated", r.decorated},
                      {"fullscreen", r.fullscreen}};
  }
  std::string text = doc.dump(2);
  std::error_code ec;
  // The error-code form does not throw. Its result goes unread because a folder still missing
  // makes the write below fail with its own message.
  std::filesystem::create_directories(file.parent_path(), ec);
  g_autoptr(GError) err = nullptr;
  // g_file_set_contents writes a temporary file beside the target and renames it.
  if (!g_file_set_contents(file.c_str(), text.data(), static_cast<gssize>(text.size()), &err))
    return glib_error_text(err);
  return {};
}

}  // namespace lq::fw
