#pragma once
// One record per JSON file: how the host's stores are read, written and set
// aside when damaged. Used for "preferences.json", "recent-files.json",
// "session.json", "install.json" and the user word list.
//
// A store type describes its record to the loader:
//
//   struct UserDictionaryStore {
//     using Record = UserDictionary;
//     static constexpr DuplicateKeys duplicates = DuplicateKeys::Reject;
//     static Record fallback();                                   // the default
//     static std::optional<Record> read(const Json&, std::string& error);
//     static Json write(const Record&);                           // keys in field order
//   };
//   UserDictionary d = load_store<UserDictionaryStore>(path);
//   Status s = save_store<UserDictionaryStore>(path, d);
//
// Nothing here takes a lock: a command that changes a store holds that
// store's lock from before load_store until after save_store.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "base/app_error.h"
#include "base/json.h"
#include "stores/json_text.h"

namespace lq {

// The outcome of reading a store file's bytes.
struct StoreFileRead {
  enum class Outcome {
    Read,        // `bytes` holds the whole file
    Absent,      // no such file, or a folder or other non-file in its place
    Unreadable,  // a file that exists but cannot be read; `error` says why
  };
  Outcome outcome = Outcome::Absent;
  std::string bytes;
  std::string error;
};

StoreFileRead read_store_file(const std::filesystem::path& path);

// The path between double quotes, with backslashes, double quotes and
// unprintable characters escaped, as it appears in log lines.
std::string quoted_path(const std::filesystem::path& path);

// Moves a damaged store file aside in its folder: its extension becomes
// "corrupt-" followed by the time in nanoseconds since 1970. A failed rename
// is ignored (the next load reports the file again).
void quarantine_corrupt_store(const std::filesystem::path& path);

// Logs "[lumenquill] corrupt store at <quoted path>, resetting to defaults:
// <description>" and quarantines the file.
void set_aside_corrupt_store(const std::filesystem::path& path, const std::string& description);

// Writes `value` as the whole content of the file in the stored layout
// (pretty, two-space indent, no final line break) through the atomic writer.
// "Unknown" when the text cannot be written; otherwise the writer's result.
Status save_store_json(const std::filesystem::path& path, const Json& value);

// Reads a record; never fails. A missing file (or a folder in its place)
// gives the default silently; a file that does not parse as the record, or
// that exists but cannot be read, is logged, set aside and gives the default.
template <class Store>
typename Store::Record load_store(const std::filesystem::path& path) {
  StoreFileRead file = read_store_file(path);
  if (file.outcome == StoreFileRead::Outcome::Absent) return Store::fallback();
  std::string error;
  if (file.outcome == StoreFileRead::Outcome::Read) {
    JsonParseOutcome parsed = parse_json_strict(file.bytes, Store::duplicates);
    if (parsed.value) {
      std::optional<typename Store::Record> record = Store::read(*parsed.value, error);
      if (record) return std::move(*record);
    } else {
      error = std::move(parsed.error);
    }
  } else {
    error = std::move(file.error);
  }
  set_aside_corrupt_store(path, error);
  return Store::fallback();
}

// Writes a record as the whole content of its file.
template <class Store>
Status save_store(const std::filesystem::path& path, const typename Store::Record& record) {
  return save_store_json(path, Store::write(record));
}

}  // namespace lq
