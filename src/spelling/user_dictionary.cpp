/*
 * Turns the user's word list into JSON and back, loads and saves it through the generic JSON
 * store, and adds single words in sorted order. A change runs load_user_dictionary,
 * insert_word_sorted and save_user_dictionary in that order; no lock is taken here, so the caller
 * must hold one around all three.
 */
#include "spelling/user_dictionary.h"

#include <algorithm>

#include "base/utf8.h"
#include "stores/json_store.h"
#include "stores/record_reading.h"

namespace lq::spelling {

namespace {
constexpr std::string_view kRecordName = "struct UserDictionary";
}  // namespace

Json user_dictionary_to_json(const UserDictionary& dict) {
  Json j = Json::object();
  j["words"] = dict.words;
  return j;
}

std::optional<UserDictionary> user_dictionary_from_json(const Json& value, std::string& error) {
  // An array stands for the record by position, so its one element is itself the word list:
  // [["a","b"]] has size 1 and passes, while ["a","b"] is refused with length 2.
  if (value.is_array() && value.size() != 1) {
    error = "invalid length " + std::to_string(value.size()) + ", expected " + std::string(kRecordName) +
            " with 1 element";
    return std::nullopt;
  }
  UserDictionary out;
  std::vector<stores::RecordField> fields{
      {"words", true, [&](const Json& v, std::string& e) {
         if (!v.is_array()) {
           e = "invalid type: " + stores::json_type_text(v) + ", expected a sequence";
           return false;
         }
         out.words.clear();
         out.words.reserve(v.size());
         for (const auto& w : v) {
           std::string word;
           if (!stores::read_string_value(w, word, e)) return false;
           out.words.push_back(std::move(word));
         }
         return true;
       }}};
  if (!stores::read_record(value, kRecordName, fields, error)) return std::nullopt;
  return out;
}

UserDictionary load_user_dictionary(const std::filesystem::path& file) {
  return stores::load_store<UserDictionaryStore>(file);
}

Status save_user_dictionary(const std::filesystem::path& file, const UserDictionary& dict) {
  return stores::save_store<UserDictionaryStore>(file, dict);
}

bool insert_word_sorted(std::vector<std::string>& words, std::string_view word) {
  std::string_view trimmed = trim_white_space(word);
  if (trimmed.empty()) return false;
  // The search does not rely on order, because a list read from a file keeps the order it had
  // there; the sort below puts such a list right too.
  if (std::find(words.begin(), words.end(), trimmed) != words.end()) return false;
  words.emplace_back(trimmed);
  std::stable_sort(words.begin(), words.end());
  return true;
}

}  // namespace lq::spelling
