#pragma once
// The menu's texts in six languages: choosing the language and looking up a
// dotted key ("menu.file.openRecent") with its fallbacks.
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "stores/preferences.h"

namespace lq::menu {

// The language codes the catalogs cover, in their built-in order.
inline constexpr std::string_view kMenuLanguages[] = {"en", "es", "fr", "de", "it", "pt"};

// The menu's language code: an explicit language wins; "system" takes the
// locale's primary subtag (lower-cased, cut at the first "_" or "-") when it
// is one of the five translated languages; everything else gives "en".
std::string menu_language(stores::UiLanguage ui_language, std::string_view locale);

// The parsed catalog of `code`; the English one for any other code. Parsed
// once per process, on first use, safely against concurrent first use.
const Json& catalog_for_language(std::string_view code);

// The text at a dotted key; nothing when a step leads to a missing member or
// through a non-object, or when the value reached is not a string.
std::optional<std::string> lookup_dotted_key(const Json& catalog, std::string_view key);

// The text of `key` in `code`, else in English, else the key itself.
// Placeholders ("{app}", "{level}") are left in place.
std::string menu_text(std::string_view code, std::string_view key);

// Every occurrence of `placeholder` in `text` replaced by `value`.
std::string replace_all(std::string text, std::string_view placeholder, std::string_view value);

}  // namespace lq::menu
