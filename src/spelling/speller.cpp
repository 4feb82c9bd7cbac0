/*
 * Builds spellers and swaps them into the shared state. A build reads the files and parses the
 * dictionary without the state lock, so checks can go on with the current speller, and the lock is
 * held only to look at or exchange the pointer. A dictionary that cannot be used is replaced by
 * the built-in English, and the speller's tag tells callers which one they got.
 */
#include "spelling/speller.h"

#include <cstdlib>
#include <mutex>

#include "base/log_line.h"
#include "spelling/builtin_dictionary.h"
#include "spelling/dictionaries_folder.h"
#include "spelling/user_dictionary.h"

namespace lq::spelling {

namespace {

// The program's own name: it shows in the welcome text, and no dictionary knows it.
constexpr std::string_view kProgramWords[] = {"LumenQuill"};

// The words every speller accepts beside its dictionary: the program's own, then the user's.
std::vector<std::string> known_words(const std::vector<std::string>& user_words) {
  std::vector<std::string> words(std::begin(kProgramWords), std::end(kProgramWords));
  words.insert(words.end(), user_words.begin(), user_words.end());
  return words;
}

}  // namespace

std::unique_ptr<Speller> build_speller_from(const std::filesystem::path& folder, std::string_view tag,
                                            const std::vector<std::string>& user_list) {
  auto speller = std::make_unique<Speller>();
  const auto user_words = known_words(user_list);
  // The built-in tag is not installable, so asking for "en_US" goes straight to the built-in texts
  // below and logs nothing.
  if (auto texts = read_installed_pair(folder, tag)) {
    auto built = HunspellDictionary::build(texts->affix, texts->words, user_words);
    if (auto* dict = std::get_if<std::unique_ptr<HunspellDictionary>>(&built)) {
      speller->tag = std::string(tag);
      speller->dictionary = std::move(*dict);
      return speller;
    }
    log_line("dictionary " + std::string(tag) + " failed to parse: " + std::get<std::string>(built));
  }
  auto built = HunspellDictionary::build(builtin_affix_text(), builtin_word_list_text(), user_words);
  auto* dict = std::get_if<std::unique_ptr<HunspellDictionary>>(&built);
  if (!dict) {
    // The texts are part of the program; a failure here is a broken build.
    log_line("the bundled en_US dictionary must parse: " + std::get<std::string>(built));
    std::abort();
  }
  // Records the dictionary really in use, not the tag asked for.
  speller->tag = std::string(kBuiltinTag);
  speller->dictionary = std::move(*dict);
  return speller;
}

Result<std::unique_ptr<Speller>> build_speller(const fw::App& app, std::string_view tag) {
  auto folder = stores::dictionaries_dir(app);
  if (!folder) return folder.error();
  auto words = load_user_dictionary(*folder / kUserDictionaryFile).words;
  return build_speller_from(*folder, tag, words);
}

Status ensure_speller_loaded(const fw::App& app) {
  auto& state = app.state<SpellState>();
  {
    std::shared_lock lk(state.lock);
    if (state.speller) return ok_status();
  }
  auto built = build_speller(app, kBuiltinTag);
  if (!built) return built.error();
  std::unique_lock lk(state.lock);
  // Another thread may have stored a speller during the build. That one stays, with any words
  // ignored in it, and this one is discarded.
  if (!state.speller) state.speller = std::move(*built);
  return ok_status();
}

Result<std::string> set_spell_language(const fw::App& app, std::string_view tag) {
  auto& state = app.state<SpellState>();
  {
    std::shared_lock lk(state.lock);
    // After a fallback the stored tag is "en_US", so asking again for a missing "de_DE" does not
    // match and builds anew, which picks up a pair installed since.
    if (state.speller && state.speller->tag == tag) return std::string(tag);
  }
  auto built = build_speller(app, tag);
  if (!built) return built.error();
  // Copied now because the speller is moved into the state below.
  std::string loaded = (*built)->tag;
  std::unique_ptr<Speller> old;
  {
    std::unique_lock lk(state.lock);
    old = std::move(state.speller);
    state.speller = std::move(*built);
  }
  // The old dictionary is freed after the lock is released.
  return loaded;
}

}  // namespace lq::spelling
