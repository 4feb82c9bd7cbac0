/*
 * Gives the menu its words: it picks a language code, finds that language's catalog and follows a
 * dotted key through it. The catalogs are parsed together on first use and then stay unchanged, so
 * references to them remain valid while the program runs. A gap in a translation shows as the
 * English text, or as the key when English lacks it too.
 */
#include "menu/catalogs.h"

#include <cstdlib>
#include <map>

#include "base/log_line.h"
#include "base/lower_case.h"
#include "menu/catalog_texts.h"

namespace lq::menu {
namespace {

using Catalogs = std::map<std::string, Json, std::less<>>;

// The catalogs are part of the program: one that does not parse is a build
// defect, so the program stops rather than show a menu of keys.
[[noreturn]] void defect(const std::string& what) {
  log_line(what);
  std::abort();
}

const Catalogs& bundled_catalogs() {
  static const Catalogs catalogs = [] {
    Catalogs out;
    for (const CatalogText& text : bundled_catalog_texts()) {
      Json parsed = Json::parse(text.json, nullptr, /*allow_exceptions=*/false);
      if (parsed.is_discarded()) defect("bundled catalog is valid JSON");
      out.emplace(std::string(text.code), std::move(parsed));
    }
    // catalog_for_language falls back to the English entry without checking that it exists, so its
    // presence is made certain here.
    if (out.find("en") == out.end()) defect("bundled catalogs hold English");
    return out;
  }();
  return catalogs;
}

}  // namespace

std::string menu_language(stores::UiLanguage ui_language, std::string_view locale) {
  switch (ui_language) {
    case stores::UiLanguage::En: return "en";
    case stores::UiLanguage::Es: return "es";
    case stores::UiLanguage::Fr: return "fr";
    case stores::UiLanguage::De: return "de";
    case stores::UiLanguage::It: return "it";
    case stores::UiLanguage::Pt: return "pt";
    case stores::UiLanguage::System: break;
  }
  std::string tag = lower_case(locale);
  // "pt_BR.UTF-8" is lower-cased, cut to "pt" and accepted; "C" and "en_US" match none of the five
  // and end as "en".
  const size_t cut = tag.find_first_of("_-");
  if (cut != std::string::npos) tag.resize(cut);
  for (std::string_view code : {"es", "fr", "de", "it", "pt"})
    if (tag == code) return tag;
  return "en";
}

const Json& catalog_for_language(std::string_view code) {
  const Catalogs& catalogs = bundled_catalogs();
  auto it = catalogs.find(code);
  if (it == catalogs.end()) it = catalogs.find("en");
  return it->second;
}

std::optional<std::string> lookup_dotted_key(const Json& catalog, std::string_view key) {
  const Json* node = &catalog;
  size_t start = 0;
  while (true) {
    const size_t dot = key.find('.', start);
    // Without a further dot the segment runs to the end of the key. "menu.file.title" steps
    // through "menu", "file" and "title"; one more step, into the text itself, would stop at the
    // object test below.
    const std::string_view segment = key.substr(start, dot == std::string_view::npos ? key.npos : dot - start);
    if (!node->is_object()) return std::nullopt;
    auto it = node->find(std::string(segment));
    if (it == node->end()) return std::nullopt;
    node = &*it;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (!node->is_string()) return std::nullopt;
  return node->get<std::string>();
}

std::string menu_text(std::string_view code, std::string_view key) {
  if (auto text = lookup_dotted_key(catalog_for_language(code), key)) return *text;
  if (auto text = lookup_dotted_key(catalog_for_language("en"), key)) return *text;
  return std::string(key);
}

std::string replace_all(std::string text, std::string_view placeholder, std::string_view value) {
  // An empty placeholder is found at every position, so the loop would not end.
  if (placeholder.empty()) return text;
  size_t at = 0;
  while ((at = text.find(placeholder, at)) != std::string::npos) {
    text.replace(at, placeholder.size(), value);
    // Going on behind the inserted value keeps a value that contains the placeholder from being
    // replaced again without end.
    at += value.size();
  }
  return text;
}

}  // namespace lq::menu
