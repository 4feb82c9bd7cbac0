/*
 * Carries out the spelling requests against the one shared speller and the dictionaries folder.
 * The requests that need a speller first make sure one is loaded, then take the state lock and
 * test the pointer again, since loading releases that lock before it returns. Checks and
 * suggestions share the lock, while adding or ignoring a word holds it alone.
 */
#include "spelling/spell_operations.h"

#include <mutex>
#include <shared_mutex>

#include "spelling/speller.h"
#include "spelling/user_dictionary.h"
#include "base/utf8.h"

namespace lq::spelling {

Result<std::vector<std::string>> check_words(const fw::App& app, const std::vector<std::string>& words) {
  if (auto loaded = ensure_speller_loaded(app); !loaded) return loaded.error();
  auto& state = app.state<SpellState>();
  std::shared_lock lk(state.lock);
  if (!state.speller) return AppError::Unknown;
  // Runs under the shared lock because it reads the ignored set, which ignore_word changes under
  // the exclusive one.
  return state.speller->dictionary->misspelled(words, state.speller->ignored);
}

Result<std::vector<std::string>> suggest_words(const fw::App& app, std::string_view word) {
  if (auto loaded = ensure_speller_loaded(app); !loaded) return loaded.error();
  auto& state = app.state<SpellState>();
  std::shared_lock lk(state.lock);
  if (!state.speller) return AppError::Unknown;
  return state.speller->dictionary->suggest(word);
}

Status add_user_word(const fw::App& app, std::string_view word) {
  auto folder = stores::dictionaries_dir(app);
  if (!folder) return folder.error();
  auto file = *folder / kUserDictionaryFile;

  // Held to the end of the function, so loading, changing and saving the list is one step and two
  // additions cannot overwrite each other. It is taken before the state lock; keep that order.
  std::lock_guard list_lock(app.state<UserDictionaryLock>().mutex);
  UserDictionary list = load_user_dictionary(file);
  if (insert_word_sorted(list.words, word)) {
    if (auto saved = save_user_dictionary(file, list); !saved) return saved.error();
  }
  // Comes after the save, so a speller built here already reads the new word from the file.
  if (auto loaded = ensure_speller_loaded(app); !loaded) return loaded.error();
  auto& state = app.state<SpellState>();
  std::unique_lock lk(state.lock);
  if (!state.speller) return AppError::Unknown;
  // A line the dictionary rejects is skipped; the word stays in the list.
  state.speller->dictionary->add(word);
  return ok_status();
}

Status ignore_word(const fw::App& app, std::string_view word) {
  if (auto loaded = ensure_speller_loaded(app); !loaded) return loaded.error();
  auto& state = app.state<SpellState>();
  std::unique_lock lk(state.lock);
  if (!state.speller) return AppError::Unknown;
  // The set belongs to the speller, so replacing the speller drops it. Ignoring a word twice
  // changes nothing.
  state.speller->ignored.emplace(word);
  return ok_status();
}

Result<std::vector<DictionaryInfo>> available_languages(const fw::App& app) {
  auto folder = stores::dictionaries_dir(app);
  if (!folder) return folder.error();
  return list_dictionaries(*folder);
}

Result<std::string> ensure_dictionaries_folder(const fw::App& app) {
  auto folder = stores::dictionaries_dir(app);
  if (!folder) return folder.error();
  std::error_code ec;
  // A folder that already exists is not an error.
  std::filesystem::create_directories(*folder, ec);
  if (ec) return map_read_error(ec);
  // A path on Linux may hold bytes that are not UTF-8, so they are repaired for the reply.
  return to_valid_utf8(folder->string(), Utf8Repair::EachByte);
}

}  // namespace lq::spelling
