#pragma once
// Document watching: tells every window when another program changes or
// removes a document shown in a tab, and keeps quiet about the host's own
// saves and renames.
//
// The watch is on the document's folder (non-recursive) and events are
// matched by file name, so a document replaced by a rename, or deleted and
// created again, stays watched. When the folder itself is removed or moved
// away, the watch moves to its nearest existing parent and back down when
// the folder returns; a document back with its folder is reported as a
// change. Watches are shared by reference count; events
// carry the path text of the first request ("the kept path").
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "documents/watch_service.h"

namespace lq::fw {
class App;
}

namespace lq::documents {

using MonoClock = std::chrono::steady_clock;

// Windows of the document watcher.
inline constexpr std::chrono::milliseconds kSuppressWindow{500};
inline constexpr std::chrono::milliseconds kDebounceWindow{300};

struct WatchEntry {
  std::unique_ptr<documents::Watch> watcher;
  // The folder the watch is on: the document's, or while that is gone, its
  // nearest existing parent.
  std::string watched_folder;
  std::string kept_path;
  std::optional<MonoClock::time_point> last_emit_at;
  std::optional<MonoClock::time_point> suppress_changes_until;
  std::optional<MonoClock::time_point> suppress_all_until;
  uint64_t ref_count = 0;
  uint64_t last_modified_ms = 0;
  std::optional<bool> last_emitted_removed;
};

// The one table of watched documents, keyed by path compared component by
// component. A managed state.
struct WatcherState {
  std::mutex mu;
  std::map<std::string, WatchEntry> entries;
  // The monotonic clock and the handler's wait on it; tests replace them.
  std::function<MonoClock::time_point()> now = [] { return MonoClock::now(); };
  std::function<void(MonoClock::duration)> sleep = [](MonoClock::duration d) { std::this_thread::sleep_for(d); };
};

// Adds a watch or a reference. On failure returns false with the service's
// error text; the table is unchanged.
bool watch_path(fw::App& app, const std::string& path, std::string& error);
void unwatch_path(WatcherState& state, const std::string& path);
// The command bodies: watch_document logs "failed to watch file: ..." and
// answers Unknown on failure; unwatch_document never fails.
bool watch_document(fw::App& app, const std::string& path);
void release_document_watch(fw::App& app, const std::string& path);

// Around the host's own writes; each does nothing for an unwatched path.
void suppress_change_events(WatcherState& state, const std::string& path);
void record_saved_mtime(WatcherState& state, const std::string& path, uint64_t modified_ms);
void suppress_all_events(WatcherState& state, const std::string& path);

// The handler of one entry's watch (runs on the watch's thread), given the
// folder that watch is on; without one, the report is judged as one from the
// document's folder and the watch is not moved. A change held back by the
// debounce is not lost: the handler waits until the debounce is over, looks
// at the document again and reports its newest state when that still differs
// from what was last reported (another program that truncates the document
// and then writes it is reported with the time of its write).
void on_watched_file_event(fw::App& app, const std::string& kept_path, const documents::WatchReport& report,
                           const std::string& watched_folder = {});

}  // namespace lq::documents
