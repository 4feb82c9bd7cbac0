#pragma once
// The recently opened documents, most recent first, with the view state the
// editor last reported for each; kept in "recent-files.json".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/app_error.h"
#include "framework/app.h"
#include "base/json.h"
#include "base/json_text.h"

namespace lq::stores {

struct RecentEntry {
  std::string path;  // exactly as the page gave it
  uint64_t lastOpenedMs = 0;
  std::optional<uint32_t> cursorPos;
  std::optional<float> scrollTop;

  bool operator==(const RecentEntry&) const = default;
};

struct RecentStore {
  std::vector<RecentEntry> entries;
};

// add_recent_file keeps at most this many entries.
inline constexpr size_t kMaxRecentEntries = 12;

// {"path", "lastOpenedMs"[, "cursorPos"][, "scrollTop"]}: view-state keys
// only when they have a value.
Json recent_entry_to_json(const RecentEntry& e);
Json recent_entries_to_json(const std::vector<RecentEntry>& entries);

// How "recent-files.json" is read and written (see json_store.h).
struct RecentFilesStore {
  using Record = RecentStore;
  static constexpr DuplicateKeys duplicates = DuplicateKeys::Reject;
  static Record fallback() { return {}; }
  static std::optional<Record> read(const Json& v, std::string& error);
  static Json write(const Record& r);
};

// Removes every entry whose path equals `path` byte for byte.
void remove_recent_path(std::vector<RecentEntry>& entries, std::string_view path);
// Removes every entry whose path the file system reports as missing; keeps
// those that exist and those whose test fails.
void prune_missing_recent(std::vector<RecentEntry>& entries);

// The commands. Each resolves the store's path first ("Unknown" when the
// application data folder is unknown), then holds RecentStoreLock.
Result<std::vector<RecentEntry>> get_recent_files(fw::App& app);
Result<std::vector<RecentEntry>> add_recent_file(fw::App& app, const std::string& path);
Result<std::vector<RecentEntry>> remove_recent_file(fw::App& app, const std::string& path);
Status clear_recent_files(fw::App& app);
Status update_recent_file_view_state(fw::App& app, const std::string& path, std::optional<uint32_t> cursor_pos,
                                     std::optional<float> scroll_top);

}  // namespace lq::stores
