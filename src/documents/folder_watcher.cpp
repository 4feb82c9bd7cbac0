/*
 * Keeps one recursive watch per folder and counts its users. The first request for a path key
 * starts the watch, later ones raise the count, and the last release erases the entry and with it
 * the watch. The table is read and changed under its mutex, while the event handler works without
 * it.
 */
#include "documents/folder_watcher.h"

#include "base/log_line.h"
#include "base/path_text.h"
#include "framework/app.h"

namespace lq::documents {

bool watch_folder_path(fw::App& app, const std::string& path, std::string& error) {
  FolderWatcherState& state = app.state<FolderWatcherState>();
  std::lock_guard lock(state.mu);
  // Paths with the same key share one watch, and events carry the spelling given by the first
  // caller.
  const std::string key = path_key(path);
  if (auto it = state.entries.find(key); it != state.entries.end()) {
    ++it->second.ref_count;
    return true;
  }
  fw::App* app_ptr = &app;
  // Started with the mutex held, so two callers can't both start a watch for one key. The callback
  // keeps a plain pointer, so the app must outlive the watch.
  auto watcher = documents::Watch::start(
      path, true, [app_ptr, kept = path](const documents::WatchReport& r) { on_folder_event(*app_ptr, kept, r); }, error);
  if (!watcher) return false;
  state.entries.emplace(key, FolderWatch{std::move(watcher), 1});
  return true;
}

void unwatch_folder_path(fw::App& app, const std::string& path) {
  FolderWatcherState& state = app.state<FolderWatcherState>();
  std::lock_guard lock(state.mu);
  auto it = state.entries.find(path_key(path));
  if (it == state.entries.end()) return;
  if (--it->second.ref_count == 0) state.entries.erase(it);
}

bool watch_folder(fw::App& app, const std::string& path) {
  std::string error;
  if (watch_folder_path(app, path, error)) return true;
  log_line("failed to watch folder: " + error);
  return false;
}

void on_folder_event(fw::App& app, const std::string& kept_path, const documents::WatchReport& report) {
  if (report.is_error()) return;
  const documents::WatchEvent& ev = report.event;
  if (ev.kind == documents::EventKind::Access) return;
  if (ev.kind == documents::EventKind::Modify &&
      (ev.modify == documents::ModifyKind::Data || ev.modify == documents::ModifyKind::Metadata))
    return;
  Json payload = Json::object();
  payload["path"] = kept_path;
  app.emit_all("folder-changed", payload);
}

}  // namespace lq::documents
