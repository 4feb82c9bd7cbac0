#include "documents/watcher.h"

#include <sys/stat.h>

#include "base/file_time.h"
#include "base/log_line.h"
#include "base/path_text.h"
#include "framework/app.h"

namespace lq::documents {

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

bool passes_kind_filter(const documents::WatchEvent& ev) {
  return ev.kind == documents::EventKind::Create || ev.kind == documents::EventKind::Modify ||
         ev.kind == documents::EventKind::Remove;
}

// The folder a document lies in ("." for a bare name).
std::string folder_of(const std::string& path) {
  std::string folder = parent_of(path).value_or(".");
  return folder.empty() ? "." : folder;
}

bool is_folder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder itself when it exists, else its nearest existing parent.
std::optional<std::string> nearest_existing_folder(std::string folder) {
  while (!is_folder(folder)) {
    std::optional<std::string> up = parent_of(folder);
    if (!up || folder == ".") return std::nullopt;
    folder = up->empty() ? "." : *up;
  }
  return folder;
}

// True for a report of the watched folder itself being removed or moved away.
bool is_the_folder_going(const documents::WatchEvent& ev, const std::string& watched_folder) {
  if (ev.kind != documents::EventKind::Remove &&
      !(ev.kind == documents::EventKind::Modify && ev.modify == documents::ModifyKind::Name))
    return false;
  for (const std::string& p : ev.paths)
    if (p == watched_folder) return true;
  return false;
}

std::unique_ptr<documents::Watch> start_watch(fw::App& app, const std::string& kept_path, const std::string& folder,
                                          std::string& error) {
  fw::App* app_ptr = &app;
  return documents::Watch::start(
      folder, false,
      [app_ptr, kept_path, folder](const documents::WatchReport& r) { on_watched_file_event(*app_ptr, kept_path, r, folder); },
      error);
}

// Points the entry's watch at the document's folder, or at its nearest
// existing parent while the folder is gone. `restart` renews the watch even
// on the same folder (the one watched went away, and may be back already).
// Repeats while a nearer folder appears during the switch. Holds the lock.
void rearm(fw::App& app, WatchEntry& e, bool restart) {
  for (int step = 0; step < 64; ++step) {
    std::optional<std::string> target = nearest_existing_folder(folder_of(e.kept_path));
    if (!target) return;
    if (!restart && e.watcher && *target == e.watched_folder) return;
    std::string error;
    if (auto w = start_watch(app, e.kept_path, *target, error)) {
      e.watcher = std::move(w);  // stops the old watch, also from its own handler
      e.watched_folder = *target;
    }
    restart = false;
  }
}

bool names_the_document(const documents::WatchEvent& ev, const std::string& kept_path) {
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
  std::string folder = folder_of(path);
  auto watcher = start_watch(app, path, folder, error);
  if (!watcher) return false;
  WatchEntry entry;
  entry.watcher = std::move(watcher);
  entry.watched_folder = folder;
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

namespace {

// Judges the document's state now and reports it when it changed. With
// `quiet_repeat`, a document already known to be absent is not reported as
// removed again. A change held back by the debounce answers how long the
// debounce still runs; a `second_look`, made when it is over, is not held
// back.
std::optional<MonoClock::duration> judge_document(fw::App& app, const std::string& kept_path, bool quiet_repeat,
                                                  bool second_look = false) {
  struct stat st {};
  bool removed = stat(kept_path.c_str(), &st) != 0;
  uint64_t modified = removed ? 0 : modified_ms_or_zero(kept_path);

  WatcherState& state = app.state<WatcherState>();
  std::lock_guard lock(state.mu);
  WatchEntry* e = find_entry(state, kept_path);
  if (!e) return std::nullopt;
  MonoClock::time_point now = state.now();
  if (e->suppress_all_until && now < *e->suppress_all_until) {
    e->last_modified_ms = modified;
    return std::nullopt;
  }
  if (quiet_repeat && removed && e->last_modified_ms == 0) return std::nullopt;  // known to be absent
  bool save_window_open = e->suppress_changes_until && now < *e->suppress_changes_until;
  if (!removed) {
    if (modified == e->last_modified_ms) return std::nullopt;
    if (save_window_open) {
      e->last_modified_ms = modified;
      return std::nullopt;
    }
  }
  if (!second_look && e->last_emitted_removed && e->last_emit_at && now - *e->last_emit_at < kDebounceWindow &&
      *e->last_emitted_removed == removed)
    return *e->last_emit_at + kDebounceWindow - now;
  e->last_modified_ms = modified;
  e->last_emit_at = state.now();
  e->last_emitted_removed = removed;
  Json payload = Json::object();
  payload["path"] = e->kept_path;
  payload["removed"] = removed;
  payload["modifiedMs"] = modified;
  app.emit_all("file-external-change", payload);
  return std::nullopt;
}

// Judges the document; a change held back by the debounce is looked at
// again, on this same thread, once the debounce is over, so the newest state
// is reported even when no further report of the watch follows.
void judge_and_look_again(fw::App& app, const std::string& kept_path, bool quiet_repeat) {
  std::optional<MonoClock::duration> held = judge_document(app, kept_path, quiet_repeat);
  if (!held) return;
  app.state<WatcherState>().sleep(*held);
  judge_document(app, kept_path, true, true);
}

// Keeps the watch on the document's folder when that folder goes away and
// comes back. True when the report was handled here: the watched folder
// went (the watch moves to the nearest existing parent), or a parent is
// watched and the folder may be back (the watch moves down again).
bool follow_the_folder(fw::App& app, const std::string& kept_path, const documents::WatchReport& report,
                       const std::string& watched_folder) {
  if (watched_folder.empty()) return false;
  WatcherState& state = app.state<WatcherState>();
  std::lock_guard lock(state.mu);
  WatchEntry* e = find_entry(state, kept_path);
  if (!e) return true;
  if (e->watched_folder != watched_folder) return true;  // a late report of a watch replaced already
  const bool went = is_the_folder_going(report.event, watched_folder);
  if (!went && watched_folder == folder_of(kept_path)) return false;
  rearm(app, *e, went);
  return true;
}

}  // namespace

void on_watched_file_event(fw::App& app, const std::string& kept_path, const documents::WatchReport& report,
                           const std::string& watched_folder) {
  if (report.is_error()) return;
  if (follow_the_folder(app, kept_path, report, watched_folder)) {
    // The document went with its folder, or is back with it.
    judge_and_look_again(app, kept_path, true);
    return;
  }
  if (!passes_kind_filter(report.event)) return;
  if (!names_the_document(report.event, kept_path)) return;
  judge_and_look_again(app, kept_path, false);
}

}  // namespace lq::documents
