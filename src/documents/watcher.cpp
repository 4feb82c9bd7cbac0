#include "documents/watcher.h"

#include <sys/stat.h>

#include "documents/file_time.h"
#include "documents/log_line.h"
#include "documents/path_text.h"
#include "framework/app.h"

namespace lq {

namespace {

uint64_t modified_ms_or_zero(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return millis_since_epoch(st.st_mtim);
}

WatchEntry* find_entry(WatcherState& state, const std::string& path) {
  auto it = state.entries.find(path_key(path));
  return it == state.entries.end() ? nullptr : &it->second;
}

bool passes_kind_filter(const watch::WatchEvent& ev) {
  return ev.kind == watch::EventKind::Create || ev.kind == watch::EventKind::Modify ||
         ev.kind == watch::EventKind::Remove;
}

bool names_the_document(const watch::WatchEvent& ev, const std::string& kept_path) {
  if (ev.rescan) return true;
  std::optional<std::string> name = file_name_of(kept_path);
  if (!name) return true;
  for (const std::string& p : ev.paths)
    if (file_name_of(p) == name) return true;
  return false;
}

}  // namespace

bool watch_path(fw::App& app, const std::string& path, std::string& error) {
  WatcherState& state = app.state<WatcherState>();
  std::lock_guard lock(state.mu);
  if (WatchEntry* e = find_entry(state, path)) {
    ++e->ref_count;
    return true;
  }
  std::string folder = parent_of(path).value_or(".");
  if (folder.empty()) folder = ".";
  fw::App* app_ptr = &app;
  auto watcher = watch::Watch::start(
      folder, false,
      [app_ptr, kept = path](const watch::WatchReport& r) { on_watched_file_event(*app_ptr, kept, r); }, error);
  if (!watcher) return false;
  WatchEntry entry;
  entry.watcher = std::move(watcher);
  entry.kept_path = path;
  entry.ref_count = 1;
  entry.last_modified_ms = modified_ms_or_zero(path);
  state.entries.emplace(path_key(path), std::move(entry));
  return true;
}

void unwatch_path(WatcherState& state, const std::string& path) {
  std::lock_guard lock(state.mu);
  auto it = state.entries.find(path_key(path));
  if (it == state.entries.end()) return;
  if (--it->second.ref_count == 0) state.entries.erase(it);  // stops the watch without waiting for its handler
}

bool watch_document(fw::App& app, const std::string& path) {
  std::string error;
  if (watch_path(app, path, error)) return true;
  log_line("failed to watch file: " + error);
  return false;
}

void release_document_watch(fw::App& app, const std::string& path) { unwatch_path(app.state<WatcherState>(), path); }

void suppress_change_events(WatcherState& state, const std::string& path) {
  std::lock_guard lock(state.mu);
  if (WatchEntry* e = find_entry(state, path)) e->suppress_changes_until = state.now() + kSuppressWindow;
}

void record_saved_mtime(WatcherState& state, const std::string& path, uint64_t modified_ms) {
  std::lock_guard lock(state.mu);
  if (WatchEntry* e = find_entry(state, path)) {
    e->last_modified_ms = modified_ms;
    e->suppress_changes_until.reset();
  }
}

void suppress_all_events(WatcherState& state, const std::string& path) {
  std::lock_guard lock(state.mu);
  if (WatchEntry* e = find_entry(state, path)) e->suppress_all_until = state.now() + kSuppressWindow;
}

void on_watched_file_event(fw::App& app, const std::string& kept_path, const watch::WatchReport& report) {
  if (report.is_error()) return;
  if (!passes_kind_filter(report.event)) return;
  if (!names_the_document(report.event, kept_path)) return;

  struct stat st {};
  bool removed = stat(kept_path.c_str(), &st) != 0;
  uint64_t modified = removed ? 0 : modified_ms_or_zero(kept_path);

  WatcherState& state = app.state<WatcherState>();
  std::lock_guard lock(state.mu);
  WatchEntry* e = find_entry(state, kept_path);
  if (!e) return;
  MonoClock::time_point now = state.now();
  if (e->suppress_all_until && now < *e->suppress_all_until) {
    e->last_modified_ms = modified;
    return;
  }
  bool save_window_open = e->suppress_changes_until && now < *e->suppress_changes_until;
  if (!removed) {
    if (modified == e->last_modified_ms) return;
    if (save_window_open) {
      e->last_modified_ms = modified;
      return;
    }
  }
  if (e->last_emitted_removed && e->last_emit_at && now - *e->last_emit_at < kDebounceWindow &&
      *e->last_emitted_removed == removed)
    return;
  e->last_modified_ms = modified;
  e->last_emit_at = state.now();
  e->last_emitted_removed = removed;
  Json payload = Json::object();
  payload["path"] = e->kept_path;
  payload["removed"] = removed;
  payload["modifiedMs"] = modified;
  app.emit_all("file-external-change", payload);
}

}  // namespace lq
