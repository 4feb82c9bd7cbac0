#include "spelling/user_dictionary.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "spelling/utf8_text.h"

namespace lq::spelling {

Json user_dictionary_to_json(const UserDictionary& dict) {
  Json j = Json::object();
  j["words"] = dict.words;
  return j;
}

namespace {
std::variant<UserDictionary, std::string> words_from(const Json& array) {
  if (!array.is_array()) return std::string("invalid type: expected a sequence for \"words\" of struct UserDictionary");
  UserDictionary out;
  out.words.reserve(array.size());
  for (const auto& w : array) {
    if (!w.is_string()) return std::string("invalid type: expected a string in \"words\" of struct UserDictionary");
    out.words.push_back(w.get<std::string>());
  }
  return out;
}
}  // namespace

std::variant<UserDictionary, std::string> user_dictionary_from_json(const Json& value) {
  if (value.is_object()) {
    auto it = value.find("words");
    if (it == value.end()) return std::string("missing field `words` of struct UserDictionary");
    return words_from(*it);
  }
  if (value.is_array()) {
    if (value.size() != 1)
      return "invalid length " + std::to_string(value.size()) + ", expected struct UserDictionary with 1 element";
    return words_from(value[0]);
  }
  return std::string("invalid type: expected struct UserDictionary");
}

UserDictionary load_user_dictionary(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string text(std::istreambuf_iterator<char>(in), {});
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return {};
  auto dict = user_dictionary_from_json(value);
  if (auto* d = std::get_if<UserDictionary>(&dict)) return std::move(*d);
  return {};
}

bool insert_word_sorted(std::vector<std::string>& words, std::string_view word) {
  std::string_view trimmed = trim_white_space(word);
  if (trimmed.empty()) return false;
  if (std::find(words.begin(), words.end(), trimmed) != words.end()) return false;
  words.emplace_back(trimmed);
  std::stable_sort(words.begin(), words.end());
  return true;
}

}  // namespace lq::spelling
