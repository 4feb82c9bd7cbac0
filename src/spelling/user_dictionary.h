#pragma once
// The user's own words: "user-dictionary.json" in the dictionaries folder.
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "base/app_error.h"
#include "base/json.h"
#include "base/json_text.h"

namespace lq::spelling {

inline constexpr const char* kUserDictionaryFile = "user-dictionary.json";

struct UserDictionary {
  std::vector<std::string> words;
};

// {"words": [...]}
Json user_dictionary_to_json(const UserDictionary& dict);
// An object with the key "words" exactly once (other keys skipped) or an
// array holding just the word array; every word a string. Otherwise nullopt
// and the reader's error.
std::optional<UserDictionary> user_dictionary_from_json(const Json& value, std::string& error);

// The record as the JSON store sees it (stores/json_store.h).
struct UserDictionaryStore {
  using Record = UserDictionary;
  static constexpr DuplicateKeys duplicates = DuplicateKeys::Reject;
  static Record fallback() { return {}; }
  static std::optional<Record> read(const Json& value, std::string& error) {
    return user_dictionary_from_json(value, error);
  }
  static Json write(const Record& record) { return user_dictionary_to_json(record); }
};

// The word list in the file; empty when it is missing, and empty after a
// damaged file has been set aside.
UserDictionary load_user_dictionary(const std::filesystem::path& file);
// Writes the whole list through the atomic writer (folders created).
Status save_user_dictionary(const std::filesystem::path& file, const UserDictionary& dict);

// Adds the word trimmed of white space at both ends, keeping the list in
// ascending byte order; true when the list changed (not for a blank word or
// one already present).
bool insert_word_sorted(std::vector<std::string>& words, std::string_view word);

// Managed state: held around the whole read-modify-write of the word list and
// the live addition that follows; taken before the write lock of SpellState.
struct UserDictionaryLock {
  std::mutex mutex;
};

}  // namespace lq::spelling
