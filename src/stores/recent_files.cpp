/*
 * Keeps the recent-documents list as a file that each command reads, changes and writes back
 * whole. The commands hold RecentStoreLock from load to save, so one command's change cannot be
 * overwritten by another that started from the older list. Order in the list is the order of use:
 * a file is put at the front when added, and nothing sorts by time. Reading goes through
 * read_record with one small reader per field, and writing mirrors it.
 */
#include "stores/recent_files.h"

#include <algorithm>
#include <ctime>
#include <mutex>

#include "base/file_time.h"
#include "stores/json_store.h"
#include "stores/path_existence.h"
#include "stores/record_reading.h"
#include "stores/store_locks.h"
#include "stores/store_paths.h"

namespace lq::stores {

namespace {

// The field readers write into the local `e` by reference, so they may run only while this
// function does. As an array an entry may have 2 to 4 values, because the two required fields come
// first.
std::optional<RecentEntry> read_entry(const Json& v, std::string& error) {
  RecentEntry e;
  std::vector<RecordField> fields = {
      {"path", true, [&](const Json& j, std::string& err) { return read_string_value(j, e.path, err); }},
      {"lastOpenedMs", true, [&](const Json& j, std::string& err) { return read_u64_value(j, e.lastOpenedMs, err); }},
      {"cursorPos", false,
       [&](const Json& j, std::string& err) {
         // A null counts as an absent key and leaves the optional empty. The value is first read
         // into a plain local because the reader needs a uint32_t to write to, not an optional.
         if (j.is_null()) return true;
         uint32_t pos = 0;
         if (!read_u32_value(j, pos, err)) return false;
         e.cursorPos = pos;
         return true;
       }},
      {"scrollTop", false,
       [&](const Json& j, std::string& err) {
         if (j.is_null()) return true;
         float top = 0;
         if (!read_f32_value(j, top, err)) return false;
         e.scrollTop = top;
         return true;
       }},
  };
  if (!read_record(v, "struct RecentEntry", fields, error)) return std::nullopt;
  return e;
}

// Wall-clock time, which can jump backwards when the system clock is set. A later entry may
// therefore carry a smaller time than an older one; the list order does not depend on it.
uint64_t now_ms() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return millis_since_epoch(now);
}

}  // namespace

Json recent_entry_to_json(const RecentEntry& e) {
  Json j = Json::object();
  j["path"] = e.path;
  j["lastOpenedMs"] = e.lastOpenedMs;
  // An empty optional is left out, not written as null; read_entry takes both the same way.
  if (e.cursorPos) j["cursorPos"] = *e.cursorPos;
  if (e.scrollTop) j["scrollTop"] = f32_json(*e.scrollTop);
  return j;
}

Json recent_entries_to_json(const std::vector<RecentEntry>& entries) {
  Json list = Json::array();
  for (const RecentEntry& e : entries) list.push_back(recent_entry_to_json(e));
  return list;
}

// The "entries" key is optional, so {} reads as an empty store. A single bad entry fails the whole
// read, and the error names its place: a third entry without a path gives "field `entries`: entry
// 2: missing field `path`".
std::optional<RecentStore> RecentFilesStore::read(const Json& v, std::string& error) {
  RecentStore store;
  std::vector<RecordField> fields = {
      {"entries", false,
       [&](const Json& j, std::string& err) {
         if (!j.is_array()) {
           err = "invalid type: " + json_type_text(j) + ", expected a sequence";
           return false;
         }
         for (size_t i = 0; i < j.size(); ++i) {
           std::string inner;
           auto entry = read_entry(j[i], inner);
           if (!entry) {
             err = "entry " + std::to_string(i) + ": " + inner;
             return false;
           }
           store.entries.push_back(std::move(*entry));
         }
         return true;
       }},
  };
  if (!read_record(v, "struct RecentStore", fields, error)) return std::nullopt;
  return store;
}

Json RecentFilesStore::write(const RecentStore& r) {
  Json j = Json::object();
  j["entries"] = recent_entries_to_json(r.entries);
  return j;
}

void remove_recent_path(std::vector<RecentEntry>& entries, std::string_view path) {
  std::erase_if(entries, [&](const RecentEntry& e) { return e.path == path; });
}

// Only a definite Missing removes an entry, so a path whose test fails for another reason stays in
// the list.
void prune_missing_recent(std::vector<RecentEntry>& entries) {
  std::erase_if(entries, [](const RecentEntry& e) { return test_path_existence(e.path) == PathExistence::Missing; });
}

Result<std::vector<RecentEntry>> get_recent_files(fw::App& app) {
  auto path = recent_files_path(app);
  if (!path) return path.error();
  std::lock_guard lock(app.state<RecentStoreLock>().mutex);
  RecentStore store = load_store<RecentFilesStore>(*path);
  const size_t before = store.entries.size();
  prune_missing_recent(store.entries);
  // Pruning can only remove, so an equal size means an unchanged list and the write is skipped. If
  // a needed write fails, the caller gets the error and not the pruned list.
  if (store.entries.size() != before) {
    Status saved = save_store<RecentFilesStore>(*path, store);
    if (!saved) return saved.error();
  }
  // `entries` is a member of a local, which a plain return would copy; std::move hands the buffer
  // over.
  return std::move(store.entries);
}

Result<std::vector<RecentEntry>> add_recent_file(fw::App& app, const std::string& file) {
  auto path = recent_files_path(app);
  if (!path) return path.error();
  std::lock_guard lock(app.state<RecentStoreLock>().mutex);
  RecentStore store = load_store<RecentFilesStore>(*path);
  const uint64_t now = now_ms();
  // Removing first keeps one entry per path: reopening a file moves it to the front with a new
  // time and an empty view state.
  remove_recent_path(store.entries, file);
  store.entries.insert(store.entries.begin(), RecentEntry{file, now, std::nullopt, std::nullopt});
  // Cuts from the back, where the least recently opened are. With 12 stored, a new file makes 13
  // and the last one goes; reopening a listed file goes from 12 to 11 and back to 12, and nothing
  // is lost.
  if (store.entries.size() > kMaxRecentEntries) store.entries.resize(kMaxRecentEntries);
  Status saved = save_store<RecentFilesStore>(*path, store);
  if (!saved) return saved.error();
  return std::move(store.entries);
}

// A path that is not listed is no error: the list is saved and returned as it was.
Result<std::vector<RecentEntry>> remove_recent_file(fw::App& app, const std::string& file) {
  auto path = recent_files_path(app);
  if (!path) return path.error();
  std::lock_guard lock(app.state<RecentStoreLock>().mutex);
  RecentStore store = load_store<RecentFilesStore>(*path);
  remove_recent_path(store.entries, file);
  Status saved = save_store<RecentFilesStore>(*path, store);
  if (!saved) return saved.error();
  return std::move(store.entries);
}

Status clear_recent_files(fw::App& app) {
  auto path = recent_files_path(app);
  if (!path) return path.error();
  std::lock_guard lock(app.state<RecentStoreLock>().mutex);
  // Writes an empty store without loading the old one, so clearing does not depend on what the
  // file holds.
  return save_store<RecentFilesStore>(*path, RecentStore{});
}

// Replaces both view values together, so passing an empty one clears what was stored. The entry
// keeps its place and its time. A file not in the list is not added.
Status update_recent_file_view_state(fw::App& app, const std::string& file, std::optional<uint32_t> cursor_pos,
                                     std::optional<float> scroll_top) {
  auto path = recent_files_path(app);
  if (!path) return path.error();
  std::lock_guard lock(app.state<RecentStoreLock>().mutex);
  RecentStore store = load_store<RecentFilesStore>(*path);
  auto it = std::find_if(store.entries.begin(), store.entries.end(), [&](const RecentEntry& e) { return e.path == file; });
  if (it != store.entries.end()) {
    it->cursorPos = cursor_pos;
    it->scrollTop = scroll_top;
  }
  return save_store<RecentFilesStore>(*path, store);
}

}  // namespace lq::stores
