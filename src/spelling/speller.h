#pragma once
// The one speller of the process and how it is built, kept and replaced.
#include <filesystem>
#include <memory>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/app_error.h"
#include "framework/app.h"
#include "spelling/hunspell_dictionary.h"

namespace lq::spelling {

// A loaded spell checker: the tag it was built for ("en_US" whenever the
// built-in dictionary is in use), its dictionary with the user's words, and
// the words ignored for its lifetime (never stored).
struct Speller {
  std::string tag;
  std::unique_ptr<HunspellDictionary> dictionary;
  std::set<std::string> ignored;
};

// Managed state: many readers (checks, suggestions) or one writer (storing or
// replacing the speller, adding or ignoring a word). Calls into the speller's
// dictionary are exclusive on top of this (see HunspellDictionary).
struct SpellState {
  std::shared_mutex lock;
  std::unique_ptr<Speller> speller;  // null until the first build is stored
};

// A speller for the tag from the pair in the folder, or from the built-in
// English when the tag is not installable, the pair is missing or unreadable,
// or it does not parse (logged). The user's words are added in list order;
// a word the dictionary rejects is skipped. Never touches SpellState.
std::unique_ptr<Speller> build_speller_from(const std::filesystem::path& folder, std::string_view tag,
                                            const std::vector<std::string>& user_words);

// The same with the dictionaries folder of the app and the user's words read
// from its word list (without UserDictionaryLock). Unknown when the app has
// no data folder.
Result<std::unique_ptr<Speller>> build_speller(const fw::App& app, std::string_view tag);

// Makes sure SpellState holds a speller: builds the built-in English one
// when none is loaded. A speller stored meanwhile by another thread is kept.
Status ensure_speller_loaded(const fw::App& app);

// Loads the tag unless it is loaded already; replies the loaded tag
// ("en_US" after a fallback).
Result<std::string> set_spell_language(const fw::App& app, std::string_view tag);

}  // namespace lq::spelling
