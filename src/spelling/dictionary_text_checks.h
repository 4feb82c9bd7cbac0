#pragma once
// Checks of Hunspell dictionary texts. Hunspell itself swallows every parse
// error (it prints nothing and loads what it can), so a pair is checked here
// before it is loaded, and every failure has a description for the log.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lq::spelling {

// How the word list writes affix flags, as the affix text declares it.
struct FlagFormat {
  enum class Kind { Char, Long, Num, Utf8 };
  Kind kind = Kind::Char;
  // Number of "AF" flag-vector aliases; when non-zero, flags in the word list
  // are alias numbers 1..alias_count.
  size_t alias_count = 0;
};

// A line of a word list split the way Hunspell splits it: the word (with
// "\/" turned into "/") and the flags after the first unescaped "/", if any.
// A morphological description after a tab or a " xx:" field is dropped.
struct WordLine {
  std::string word;
  std::optional<std::string> flags;
};
WordLine split_word_line(std::string_view line);

// Checks an affix text; on success fills format and returns nullopt,
// otherwise returns a description such as "line 12: bad entry count of SFX N".
std::optional<std::string> affix_text_error(std::string_view aff, FlagFormat& format);

// Checks a word list against the flag format of its affix text.
std::optional<std::string> word_list_error(std::string_view dic, const FlagFormat& format);

// Checks one word-list line (a user word): it must be a single line with a
// word and, when it has flags, flags in the given format.
std::optional<std::string> word_line_error(std::string_view line, const FlagFormat& format);

}  // namespace lq::spelling
