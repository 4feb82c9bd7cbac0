/*
 * Checks how menu texts are found: a language preference and a system locale give one of six
 * codes, the code picks a catalog, and a dotted key is walked through its JSON. A text that cannot
 * be found falls back to English and then to the key itself. Catalogs are compared through
 * flattened key lists, so a key added, dropped or moved in one language shows up against English.
 * Tests that index languages by number count on the order en, es, fr, de, it, pt.
 */
#include "menu/catalogs.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "menu/catalog_texts.h"

using lq::Json;
using lq::stores::UiLanguage;
using lq::menu::menu_language;
using lq::menu::menu_text;

namespace {

// Flattens nested objects depth first into dotted paths, in the order the JSON iterates:
// {"menu":{"file":{"title":"File"}}} gives menu.file.title. An empty object adds nothing.
std::vector<std::string> leaf_keys(const Json& node, const std::string& prefix = {}) {
  std::vector<std::string> out;
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
    if (it->is_object()) {
      for (auto& k : leaf_keys(*it, key)) out.push_back(k);
    } else {
      // A leaf that is not a string fails the test but is still listed, so the key comparison goes
      // on.
      EXPECT_TRUE(it->is_string()) << key;
      out.push_back(key);
    }
  }
  return out;
}

}  // namespace

TEST(MenuLanguage, ExplicitChoiceWinsAndSystemFollowsTheLocale) {
  struct Case {
    lq::stores::UiLanguage pref;
    const char* locale;
    const char* code;
  };
  // With System, the part of the locale before "-" or "_" decides, in any letter case, and must
  // equal a known code: "DE-at" gives de, while "esp" and "-es" fall to en. With an explicit
  // choice the locale is ignored, even when empty.
  const Case cases[] = {
      {lq::stores::UiLanguage::System, "pt-BR", "pt"}, {lq::stores::UiLanguage::System, "de_DE", "de"},  {lq::stores::UiLanguage::System, "FR", "fr"},
      {lq::stores::UiLanguage::System, "es-419", "es"}, {lq::stores::UiLanguage::System, "it", "it"},     {lq::stores::UiLanguage::System, "en-GB", "en"},
      {lq::stores::UiLanguage::System, "zh-CN", "en"},  {lq::stores::UiLanguage::System, "esp", "en"},    {lq::stores::UiLanguage::System, "-es", "en"},
      {lq::stores::UiLanguage::System, "", "en"},       {lq::stores::UiLanguage::System, "_de", "en"},    {lq::stores::UiLanguage::System, "DE-at", "de"},
      {lq::stores::UiLanguage::De, "en-US", "de"},      {lq::stores::UiLanguage::En, "fr_FR", "en"},      {lq::stores::UiLanguage::Pt, "", "pt"},
      {lq::stores::UiLanguage::Es, "de", "es"},         {lq::stores::UiLanguage::Fr, "", "fr"},           {lq::stores::UiLanguage::It, "pt", "it"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(menu_language(c.pref, c.locale), c.code) << lq::stores::ui_language_name(c.pref) << " / " << c.locale;
}

TEST(MenuCatalogs, SixCatalogsWithTheSameKeysInTheSameOrder) {
  const auto& texts = lq::menu::bundled_catalog_texts();
  ASSERT_EQ(texts.size(), 6u);
  // The first catalog is the English one, the yardstick for the other five.
  const std::vector<std::string> english = leaf_keys(Json::parse(texts[0].json));
  EXPECT_EQ(english.size(), 189u);
  size_t menu_keys = 0;
  // rfind with position 0 can match only at the start, so this adds 1 for each key under "menu."
  // and 0 for the rest.
  for (const auto& k : english) menu_keys += k.rfind("menu.", 0) == 0;
  EXPECT_EQ(menu_keys, 70u);
  for (const auto& t : texts) EXPECT_EQ(leaf_keys(Json::parse(t.json)), english) << t.code;
  // Other tests pair kMenuLanguages[i] with the i-th expected text, so both lists must run in the
  // same order.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(texts[i].code, lq::menu::kMenuLanguages[i]);
}

// Texts come back with {app} and {level} still in them: menu_text looks up and does not fill in,
// which is left to replace_all.
TEST(MenuCatalogs, TellingRowsAreExact) {
  struct Row {
    const char* key;
    std::vector<const char*> texts;  // en es fr de it pt
  };
  const Row rows[] = {
      {"menu.file.title", {"File", "Archivo", "Fichier", "Datei", "File", "Arquivo"}},
      {"menu.edit.title", {"Edit", "Edición", "Édition", "Bearbeiten", "Modifica", "Editar"}},
      {"menu.format.title", {"Format", "Formato", "Format", "Format", "Formato", "Formatar"}},
      {"menu.format.tableMenu.title", {"Table", "Tabla", "Tableau", "Tabelle", "Tabella", "Tabela"}},
      {"menu.view.title", {"View", "Ver", "Affichage", "Ansicht", "Visualizza", "Visualizar"}},
      {"menu.help.title", {"Help", "Ayuda", "Aide", "Hilfe", "Aiuto", "Ajuda"}},
      {"menu.file.openRecent",
       {"Open Recent", "Abrir reciente", "Ouvrir récent", "Zuletzt geöffnet", "Apri recenti", "Abrir recente"}},
      {"menu.file.noRecent",
       {"No Recent Documents", "No hay documentos recientes", "Aucun document récent",
        "Keine zuletzt geöffneten Dokumente", "Nessun documento recente", "Nenhum documento recente"}},
      {"menu.file.clearRecent",
       {"Clear Recent", "Borrar recientes", "Effacer les documents récents", "Zuletzt geöffnete löschen",
        "Cancella recenti", "Limpar recentes"}},
      {"menu.file.quit", {"Quit {app}", "Salir de {app}", "Quitter {app}", "{app} beenden", "Esci da {app}", "Sair do {app}"}},
      {"menu.help.about",
       {"About {app}", "Acerca de {app}", "À propos de {app}", "Über {app}", "Informazioni su {app}", "Sobre o {app}"}},
      {"menu.format.heading",
       {"Heading {level}", "Encabezado {level}", "Titre {level}", "Überschrift {level}", "Titolo {level}", "Título {level}"}},
  };
  for (const Row& row : rows)
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(menu_text(lq::menu::kMenuLanguages[i], row.key), row.texts[i]) << row.key;
}

TEST(MenuText, FallsBackToEnglishThenToTheKey) {
  EXPECT_EQ(menu_text("fr", "menu.view.title"), "Affichage");
  // An unknown or empty language code is answered from English.
  EXPECT_EQ(menu_text("nl", "menu.view.title"), "View");
  EXPECT_EQ(menu_text("", "menu.view.title"), "View");
  // This key names an object, not a text, so the key comes back. The same happens when the path
  // runs on past a string, as in menu.file.title.more, or has an empty step, as in menu..title.
  EXPECT_EQ(menu_text("de", "menu.format.tableMenu"), "menu.format.tableMenu");
  EXPECT_EQ(menu_text("de", "menu.format.nothing"), "menu.format.nothing");
  EXPECT_EQ(menu_text("de", "menu.file.title.more"), "menu.file.title.more");
  EXPECT_EQ(menu_text("de", "menu..title"), "menu..title");
  EXPECT_EQ(menu_text("de", ""), "");
  EXPECT_EQ(menu_text("de", "menu.file.quit"), "{app} beenden");
}

TEST(MenuText, LookupWalksObjectsOnly) {
  // The empty names are deliberate: "a.." splits into "a", "" and "", which leads to "empty", so
  // empty steps are looked up like others. Numbers, arrays and objects give no text, and an array
  // cannot be entered by index.
  const Json doc = Json::parse(R"({"a":{"b":"x","n":1,"arr":["y"],"":{"":"empty"}}})");
  EXPECT_EQ(lq::menu::lookup_dotted_key(doc, "a.b"), "x");
  EXPECT_EQ(lq::menu::lookup_dotted_key(doc, "a.n"), std::nullopt);
  EXPECT_EQ(lq::menu::lookup_dotted_key(doc, "a.arr.0"), std::nullopt);
  EXPECT_EQ(lq::menu::lookup_dotted_key(doc, "a.."), "empty");
  EXPECT_EQ(lq::menu::lookup_dotted_key(doc, "a"), std::nullopt);
}

TEST(MenuText, ConcurrentFirstUseSeesOneCatalogSet) {
  // Each thread writes only its own slot and the slots are read after the joins, so no lock is
  // needed. Equal addresses show that all eight threads got the same catalog object.
  std::vector<const Json*> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] { seen[i] = &lq::menu::catalog_for_language("it"); });
  for (auto& t : threads) t.join();
  for (const Json* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(MenuText, ReplaceAllReplacesEveryOccurrence) {
  EXPECT_EQ(lq::menu::replace_all("{app} and {app}", "{app}", "LumenQuill"), "LumenQuill and LumenQuill");
  EXPECT_EQ(lq::menu::replace_all("none", "{app}", "x"), "none");
  // The replacement contains the searched text, so the scan has to go on after what it put in;
  // starting over from the same place would never end.
  EXPECT_EQ(lq::menu::replace_all("{level}{level}", "{level}", "{level}"), "{level}{level}");
}
