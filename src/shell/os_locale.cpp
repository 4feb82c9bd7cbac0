#include "shell/os_locale.h"

#include <cstdlib>

namespace lq::shell {

std::string locale_to_tag(std::string locale) {
  if (auto at = locale.find('@'); at != std::string::npos) locale.erase(at);
  if (auto dot = locale.find('.'); dot != std::string::npos) locale.erase(dot);
  if (locale == "C" || locale == "POSIX") return "";
  for (char& c : locale)
    if (c == '_') c = '-';
  return locale;
}

std::string locale_from_environment(const char* language, const char* lc_all, const char* lc_messages,
                                    const char* lang) {
  // LANGUAGE is a list "fr:de"; each entry counts in turn.
  if (language && *language) {
    std::string list = language;
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      std::string tag = locale_to_tag(list.substr(start, end - start));
      if (!tag.empty()) return tag;
      start = end + 1;
    }
  }
  // The first one set decides, as for every program: LC_ALL=POSIX means no
  // locale whatever LANG says.
  for (const char* v : {lc_all, lc_messages, lang})
    if (v && *v) return locale_to_tag(v);
  return "";
}

std::string os_locale() {
  return locale_from_environment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                 std::getenv("LANG"));
}

}  // namespace lq::shell
