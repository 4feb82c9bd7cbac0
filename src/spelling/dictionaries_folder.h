#pragma once
// The "dictionaries" folder of the application data folder: the installed
// Hunspell pairs (<tag>.aff + <tag>.dic) and the user's word list.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/app_error.h"
#include "framework/app.h"
#include "base/json.h"
#include "stores/store_paths.h"

namespace lq::spelling {

// The tag of the dictionary built into the program.
inline constexpr std::string_view kBuiltinTag = "en_US";

// A tag that may name a pair in the folder: 1 to 32 bytes of ASCII letters,
// digits, "_" and "-", and not the built-in "en_US". Anything else never
// becomes a file name, so no tag reaches outside the folder.
bool is_installable_tag(std::string_view tag);

// The texts of <tag>.aff and <tag>.dic in the folder, read whole; nullopt
// when the tag is not installable or either file is missing, unreadable, not
// a regular file or not valid UTF-8.
struct DictionaryTexts {
  std::string affix;
  std::string words;
};
std::optional<DictionaryTexts> read_installed_pair(const std::filesystem::path& folder, std::string_view tag);

// One available spelling language.
struct DictionaryInfo {
  std::string tag;
  bool bundled = false;
};
Json dictionary_info_json(const DictionaryInfo& info);
inline void to_json(Json& j, const DictionaryInfo& info) { j = dictionary_info_json(info); }

// The built-in English first, then the stem of every "<stem>.aff" in the
// folder with a regular file "<stem>.dic" beside it, sorted bytewise. A folder
// that cannot be listed gives the built-in English alone. Never fails.
std::vector<DictionaryInfo> list_dictionaries(const std::filesystem::path& folder);

}  // namespace lq::spelling
