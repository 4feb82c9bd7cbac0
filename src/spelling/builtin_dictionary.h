#pragma once
// The English (en_US) Hunspell dictionary built into the program, so English
// works without any file on disk.
#include <string_view>

namespace lq::spelling {

// The affix text (declares "SET UTF-8").
std::string_view builtin_affix_text();
// The word list: a count line, then one entry per line.
std::string_view builtin_word_list_text();

}  // namespace lq::spelling
