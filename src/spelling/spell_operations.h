#pragma once
// The work of the seven spelling commands, run on the blocking pool. Each
// returns its reply value or an AppError; none takes arguments from anywhere
// but its parameters.
#include <string>
#include <string_view>
#include <vector>

#include "base/app_error.h"
#include "framework/app.h"
#include "spelling/dictionaries_folder.h"

namespace lq::spelling {

// The misspelled words in input order (repeats kept); ignored words and
// words the speller accepts are left out. Loads English when no speller is.
Result<std::vector<std::string>> check_words(const fw::App& app, const std::vector<std::string>& words);

// The speller's suggestions, best first; none for a word over 360 bytes.
Result<std::vector<std::string>> suggest_words(const fw::App& app, std::string_view word);

// Stores the trimmed word in the user word list (sorted, once) and adds the
// word as given to the loaded speller. A failed save changes nothing.
Status add_user_word(const fw::App& app, std::string_view word);

// Accepts the word, exactly as given, for the loaded speller's lifetime.
Status ignore_word(const fw::App& app, std::string_view word);

// Built-in English, then the installed pairs.
Result<std::vector<DictionaryInfo>> available_languages(const fw::App& app);

// Creates the dictionaries folder when missing and gives its path as text.
Result<std::string> ensure_dictionaries_folder(const fw::App& app);

}  // namespace lq::spelling
