#pragma once
// Folder watching: tells every window that something changed below a folder
// the sidebar shows ("folder-changed" with the watched folder's path), so the
// page lists it again. Recursive; shared by reference count; no suppression
// and no debounce.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "documents/watch_service.h"

namespace lq::fw {
class App;
}

namespace lq::documents {

struct FolderWatch {
  std::unique_ptr<documents::Watch> watcher;
  uint64_t ref_count = 0;
};

// The one table of watched folders, keyed like WatcherState. A managed state.
struct FolderWatcherState {
  std::mutex mu;
  std::map<std::string, FolderWatch> entries;
};

bool watch_folder_path(fw::App& app, const std::string& path, std::string& error);
void unwatch_folder_path(fw::App& app, const std::string& path);
// The command body: logs "failed to watch folder: ..." on failure.
bool watch_folder(fw::App& app, const std::string& path);

// The handler (runs on the watch's thread; touches no table).
void on_folder_event(fw::App& app, const std::string& kept_path, const documents::WatchReport& report);

}  // namespace lq::documents
