#pragma once
// One Hunspell dictionary built from the texts of an affix file and a word
// list, held in memory. Hunspell is not thread-safe (even a check changes the
// affix manager's working state), so every call into one dictionary runs
// under its own mutex, whatever lock its owner holds.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "spelling/dictionary_text_checks.h"
#include "spelling/memory_file.h"

class Hunspell;

namespace lq::spelling {

// Longest word, in UTF-8 bytes, that is ever handed to Hunspell; longer
// words are misspelled and get no suggestions.
inline constexpr size_t kMaxWordBytes = 360;

class HunspellDictionary {
 public:
  ~HunspellDictionary();

  // Checks both texts and builds the dictionary; on failure, a description
  // of what does not parse. extra_lines are further word-list lines (the
  // user's words): a line that does not parse is skipped, never fatal.
  using BuildResult = std::variant<std::unique_ptr<HunspellDictionary>, std::string>;
  static BuildResult build(std::string_view affix_text, std::string_view word_list,
                           const std::vector<std::string>& extra_lines = {});

  // The words Hunspell does not accept, in order, skipping those in ignored.
  std::vector<std::string> misspelled(const std::vector<std::string>& words, const std::set<std::string>& ignored);
  bool check(std::string_view word);
  std::vector<std::string> suggest(std::string_view word);
  // Adds one word-list line ("word" or "word/flags"). False when the line is
  // rejected (a line break, NUL, no word, flags that do not parse).
  bool add(std::string_view line);

 private:
  HunspellDictionary() = default;
  bool check_locked(std::string_view word);

  std::mutex mu_;
  FlagFormat format_;
  // Kept open for the dictionary's life: Hunspell reopens the affix file by
  // its path when a further word list is added.
  std::optional<MemoryFile> affix_file_;
  std::unique_ptr<Hunspell> hunspell_;
  size_t extra_lists_ = 0;
};

}  // namespace lq::spelling
