#pragma once
// The user's own words: "user-dictionary.json" in the dictionaries folder.
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "documents/app_error.h"
#include "framework/json.h"

namespace lq::spelling {

inline constexpr const char* kUserDictionaryFile = "user-dictionary.json";

struct UserDictionary {
  std::vector<std::string> words;
};

// {"words": [...]}
Json user_dictionary_to_json(const UserDictionary& dict);
// An object with the key "words" (other keys skipped) or an array holding
// just the word array; every word a string. Otherwise the reader's error.
std::variant<UserDictionary, std::string> user_dictionary_from_json(const Json& value);

// The word list in the file; empty when it is missing or unreadable, and
// empty after setting a damaged file aside.
UserDictionary load_user_dictionary(const std::filesystem::path& file);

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
