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
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/app_error.h"
#include "base/json.h"
#include "base/json_text.h"

namespace lq::stores {

// Which file an entry of a folder is: its device and inode.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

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
  // The entry that was read (or could not be read); none when absent.
  std::optional<FileIdentity> identity;
};

// The largest store file that is read. A bigger one counts as damaged: it is
// set aside and the default used.
inline constexpr uint64_t kMaxStoreFileBytes = 4 * 1024 * 1024;

StoreFileRead read_store_file(const std::filesystem::path& path);

// The path between double quotes, with backslashes, double quotes and
// unprintable characters escaped, as it appears in log lines.
std::string quoted_path(const std::filesystem::path& path);

// Moves a damaged store file aside in its folder: its extension becomes
// "corrupt-" followed by the time in nanoseconds since 1970. A failed rename
// is ignored (the next load reports the file again).
void quarantine_corrupt_store(const std::filesystem::path& path);

// Logs "[lumenquill] corrupt store at <quoted path>, resetting to defaults:
// <description>" and quarantines the file, when the path still names the
// file that was read: a reader without the store's lock may take long over a
// damaged file, and meanwhile a writer may have put a good one in its place,
// which stays.
void set_aside_corrupt_store(const std::filesystem::path& path, const std::string& description,
                             const std::optional<FileIdentity>& read);

// Runs before a damaged store is set aside (tests put another writer there).
void set_before_set_aside(std::function<void(const std::filesystem::path&)> step);

// Writes `value` as the whole content of the file in the stored layout
// (pretty, two-space indent, no final line break) through the atomic writer.
// An existing file that cannot be read is set aside first, so that it is not
// lost. "Unknown" when the text cannot be written; otherwise the writer's
// result.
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
  set_aside_corrupt_store(path, error, file.identity);
  return Store::fallback();
}

// Writes a record as the whole content of its file.
template <class Store>
Status save_store(const std::filesystem::path& path, const typename Store::Record& record) {
  return save_store_json(path, Store::write(record));
}

}  // namespace lq::stores
