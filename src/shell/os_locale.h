#pragma once
#include <string>

namespace lq::shell {

// The user's first preferred user-interface language as a tag with a hyphen
// ("pt-BR"), or "" when none is set. LANGUAGE (each entry of its list) comes
// first; otherwise the first of LC_ALL, LC_MESSAGES and LANG that is set
// decides, and "C" or "POSIX" there means no language.
std::string os_locale();

// The same from given values (null or empty for unset), for tests.
std::string locale_from_environment(const char* language, const char* lc_all, const char* lc_messages,
                                    const char* lang);

// "pt_BR.UTF-8@euro" -> "pt-BR"; "C", "POSIX" and "" -> "".
std::string locale_to_tag(std::string locale);

}  // namespace lq::shell
