/*
 * Checks the menu bar built for a language code and the Open Recent entries built from a list of
 * paths. Helpers turn entries into strings, so a whole menu is compared as one list and a moved,
 * missing or changed entry shows up. English fixes the layout; the other languages must match it
 * in kinds, ids, accelerators and states and may differ in labels alone. The last test holds the
 * bar against an action table read from a file, language by language.
 */
#include "menu/menu_bar.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/json.h"

#include "menu/catalogs.h"
#include "menu/menu_test_support.h"

using lq::fw::MenuEntry;
using lq::menu::build_menu_bar;
using lq::test::describe;
using K = MenuEntry::Kind;

namespace {

std::vector<std::string> titles(const lq::fw::MenuBarSpec& bar) {
  std::vector<std::string> out;
  for (const auto& m : bar.menus) out.push_back(m.label);
  return out;
}

// Every entry's kind, id, accelerator and initial state; labels left out.
std::vector<std::string> shape(const lq::fw::MenuBarSpec& bar) {
  std::vector<std::string> out;
  lq::test::each_entry(bar.menus, [&](const MenuEntry& e) {
    // The two digits at the end are enabled and checked, so "10" means enabled and unchecked.
    // Leaving the label out is what lets bars in different languages compare equal.
    out.push_back(std::to_string(int(e.kind)) + "|" + e.id + "|" + e.accelerator + "|" + std::to_string(e.enabled) +
                  std::to_string(e.checked));
  });
  return out;
}

}  // namespace

TEST(MenuBar, EnglishLayout) {
  const auto bar = build_menu_bar("en");
  EXPECT_EQ(titles(bar), (std::vector<std::string>{"File", "Edit", "Format", "View", "Help"}));
  // In these lists an item reads id|label|accelerator, with |on or |off added for a check entry
  // and |disabled for one that cannot be chosen. "[...]" is a submenu, "-" a separator, and
  // "<...>" an entry such as cut or paste that has no id or label of its own here.
  EXPECT_EQ(describe(bar.menus[0].children),
            (std::vector<std::string>{"file.new|New|CmdOrCtrl+N", "file.open|Open…|CmdOrCtrl+O",
                                      "file.open-folder|Open Folder…|CmdOrCtrl+Shift+O", "[Open Recent]", "-",
                                      "file.save|Save|CmdOrCtrl+S", "file.save-as|Save As…|CmdOrCtrl+Shift+S", "-",
                                      "file.export-html|Export as HTML…|CmdOrCtrl+Shift+E",
                                      "file.export-pdf|Export as PDF…|CmdOrCtrl+Shift+P", "-",
                                      "file.settings|Settings…|CmdOrCtrl+,", "-",
                                      "file.close|Close Document|CmdOrCtrl+W", "file.exit|Quit LumenQuill|CmdOrCtrl+Q"}));
  EXPECT_EQ(describe(bar.menus[1].children),
            (std::vector<std::string>{"edit.undo|Undo|CmdOrCtrl+Z", "edit.redo|Redo|CmdOrCtrl+Shift+Z", "-", "<cut>",
                                      "<copy>", "edit.copy-markdown|Copy as Markdown|CmdOrCtrl+Shift+M",
                                      "edit.copy-formatted|Copy as Formatted Text|CmdOrCtrl+Shift+V", "<paste>",
                                      "<select-all>", "-", "edit.find|Find|CmdOrCtrl+F",
                                      "edit.replace|Replace|CmdOrCtrl+H"}));
  EXPECT_EQ(describe(bar.menus[3].children),
            (std::vector<std::string>{
                "view.toggle-sidebar|Toggle Sidebar|CmdOrCtrl+\\|on",
                "view.toggle-status-bar|Toggle Status Bar|CmdOrCtrl+Shift+\\|on", "-",
                "view.focus-mode|Focus Mode|CmdOrCtrl+Shift+F|off",
                "view.typewriter-mode|Typewriter Mode|CmdOrCtrl+Shift+T|off", "view.full-screen|Full Screen|F11|off",
                "view.source-mode|Source Mode|CmdOrCtrl+/|off", "-", "view.theme.light|Light Theme||off",
                "view.theme.dark|Dark Theme||off", "view.theme.midnight|Midnight Theme||off",
                "view.theme.system|System Theme||on", "-", "view.zoom-in|Zoom In|CmdOrCtrl+=",
                "view.zoom-out|Zoom Out|CmdOrCtrl+-", "view.zoom-reset|Reset Zoom|CmdOrCtrl+0"}));
  EXPECT_EQ(describe(bar.menus[4].children),
            (std::vector<std::string>{"help.shortcuts|Keyboard Shortcuts|", "-",
                                      "help.check-updates|Check for Updates…|", "help.about|About LumenQuill|"}));
}

TEST(MenuBar, FormatMenuWithHeadingsAndTable) {
  const auto bar = build_menu_bar("en");
  const auto format = describe(bar.menus[2].children);
  // The indexes below rest on this count: an entry added to the Format menu shifts those after it,
  // so the numbers must be changed along with it.
  ASSERT_EQ(format.size(), 24u);
  EXPECT_EQ(format[5], "format.image|Image…|");
  // Headings 1 to 6 stand at indexes 7 to 12, and the level appears in the id, the label and the
  // accelerator.
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(format[6 + n], "format.heading." + std::to_string(n) + "|Heading " + std::to_string(n) +
                                 "|CmdOrCtrl+" + std::to_string(n));
  EXPECT_EQ(format[13], "format.paragraph|Paragraph|CmdOrCtrl+Alt+0");
  EXPECT_EQ(format[15], "format.blockquote|Blockquote|CmdOrCtrl+Shift+.");
  EXPECT_EQ(format[23], "[Table]");
  const auto table = describe(bar.menus[2].children[23].children);
  EXPECT_EQ(table, (std::vector<std::string>{
                       "format.table.insert-row-above|Insert Row Above|",
                       "format.table.insert-row-below|Insert Row Below|", "format.table.delete-row|Delete Row|", "-",
                       "format.table.insert-column-left|Insert Column Left|",
                       "format.table.insert-column-right|Insert Column Right|",
                       "format.table.delete-column|Delete Column|", "-", "format.table.align-left|Align Left|",
                       "format.table.align-center|Align Center|", "format.table.align-right|Align Right|",
                       "format.table.align-default|Clear Alignment|", "-", "format.table.delete|Delete Table|"}));
}

TEST(MenuBar, GermanTitlesWithTheSameIdsAndShortcuts) {
  const auto de = build_menu_bar("de");
  EXPECT_EQ(titles(de), (std::vector<std::string>{"Datei", "Bearbeiten", "Format", "Ansicht", "Hilfe"}));
  EXPECT_EQ(de.menus[0].children.back().label, "LumenQuill beenden");
  EXPECT_EQ(de.menus[4].children.back().label, "Über LumenQuill");
  // Index 7 is the first heading, as in the English Format menu.
  EXPECT_EQ(de.menus[2].children[7].label, "Überschrift 1");
  const auto english = shape(build_menu_bar("en"));
  // Accelerators are part of the shape, so a translation cannot bring its own shortcut.
  for (std::string_view code : lq::menu::kMenuLanguages) EXPECT_EQ(shape(build_menu_bar(code)), english) << code;
}

TEST(MenuBar, EveryLabelIsTranslatedAndFilledIn) {
  for (std::string_view code : lq::menu::kMenuLanguages) {
    lq::test::each_entry(build_menu_bar(code).menus, [&](const MenuEntry& e) {
      // Other kinds, such as separators, carry no catalog text to check.
      if (e.kind != K::Item && e.kind != K::Check && e.kind != K::Submenu) return;
      EXPECT_FALSE(e.label.empty()) << code << " " << e.id;
      // A text missing from the catalogs comes back as its own key, so "menu." inside a label
      // gives away a key that was not found. A leftover "{" gives away a placeholder that was not
      // filled.
      EXPECT_EQ(e.label.find("menu."), std::string::npos) << code << " " << e.label;
      EXPECT_EQ(e.label.find('{'), std::string::npos) << code << " " << e.label;
    });
  }
}

TEST(MenuBar, OnlyThePlaceholderIsDisabled) {
  const auto bar = build_menu_bar("fr");
  // Open Recent is the fourth File entry, after New, Open and Open Folder. A freshly built bar
  // knows no paths, so it holds just the placeholder.
  const MenuEntry& recent = bar.menus[0].children[3];
  EXPECT_EQ(recent.id, lq::menu::kOpenRecentSubmenu);
  EXPECT_EQ(describe(recent.children), (std::vector<std::string>{"|Aucun document récent||disabled"}));
  int disabled = 0;
  // The walk goes into submenus, since the one disabled entry lies inside Open Recent.
  lq::test::each_entry(bar.menus, [&](const MenuEntry& e) { disabled += !e.enabled; });
  EXPECT_EQ(disabled, 1);
}

TEST(RecentSubmenu, ItemsPerPathThenClearRecent) {
  // The id carries the full path after "::", while the label shows the last component. Both "/"
  // and "\\" separate components, whatever the platform.
  const auto entries = lq::menu::recent_submenu_entries("en", {"C:\\notes\\a.md", "/tmp/b.md", "readme.md"});
  EXPECT_EQ(describe(entries),
            (std::vector<std::string>{"file.open-recent::C:\\notes\\a.md|a.md|", "file.open-recent::/tmp/b.md|b.md|",
                                      "file.open-recent::readme.md|readme.md|", "-",
                                      "file.clear-recent|Clear Recent|"}));
  EXPECT_EQ(describe(lq::menu::recent_submenu_entries("fr", {"/x"})).back(),
            "file.clear-recent|Effacer les documents récents|");
  EXPECT_EQ(describe(lq::menu::recent_submenu_entries("de", {})),
            (std::vector<std::string>{"|Keine zuletzt geöffneten Dokumente||disabled"}));
  // Repeated paths stay repeated: the menu follows the list it is given.
  EXPECT_EQ(lq::menu::recent_submenu_entries("en", {"/a", "/a"}).size(), 4u);
}

TEST(RecentSubmenu, LabelsOfOddPaths) {
  struct Case {
    std::string path, label;
  };
  // The label is whatever follows the last slash or backslash, so a path that ends in one has an
  // empty label. Each byte that is not valid UTF-8 becomes U+FFFD (EF BF BD), so \xff\xfe gives
  // two of them. Characters such as "_", "&" and "<" stay single and unescaped.
  const Case cases[] = {
      {"/home/me/my_notes.md", "my_notes.md"},
      {"/home/me/", ""},
      {"C:\\notes\\", ""},
      {"plain.md", "plain.md"},
      {"/tmp/Über_ß.md", "Über_ß.md"},
      {"/tmp/bad\xff\xfe.md", "bad\xEF\xBF\xBD\xEF\xBF\xBD.md"},
      {"/tmp/a&b <c>.md", "a&b <c>.md"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(lq::menu::recent_item_label(c.path), c.label) << c.path;
  // The id keeps the path byte for byte.
  EXPECT_EQ(lq::menu::recent_submenu_entries("en", {"/tmp/bad\xff.md"})[0].id, "file.open-recent::/tmp/bad\xff.md");
}

// The action table (actions/actions.json) is the one list of ids, keys and
// label keys that the pages' keyboard table and shortcut list are checked
// against as well: the menu holds exactly its rows, in its order, with its
// accelerators and its labels in every language.
TEST(MenuBar, HoldsTheActionTable) {
  std::ifstream in(LQ_ACTION_TABLE);
  // Stops here when the table cannot be opened, because parsing an unreadable stream would throw
  // and hide the path.
  ASSERT_TRUE(in) << LQ_ACTION_TABLE;
  const lq::Json table = lq::Json::parse(in);
  for (std::string code : {"en", "es", "fr", "de", "it", "pt"}) {
    std::vector<std::string> menu;
    lq::test::each_entry(build_menu_bar(code).menus, [&](const MenuEntry& e) {
      // Submenus and separators have no row in the table. The Open Recent placeholder is an item
      // too, but its empty id keeps it out.
      if ((e.kind == K::Item || e.kind == K::Check) && !e.id.empty()) menu.push_back(e.id + "|" + e.label + "|" + e.accelerator);
    });
    // Clear Recent is absent from a fresh bar, whose Open Recent holds just the placeholder, so it
    // is taken from a list with one path. It goes in at index 3, after file.new, file.open and
    // file.open-folder, where the table has it.
    for (const MenuEntry& e : lq::menu::recent_submenu_entries(code, {"/notes/a.md"}))
      if (e.id == lq::menu::kClearRecent) menu.insert(menu.begin() + 3, e.id + "|" + e.label + "|" + e.accelerator);
    std::vector<std::string> rows;
    for (const auto& row : table["actions"]) {
      const std::string id = row["id"];
      // The table stores a label key, not a text, so each row is translated and filled in the way
      // the menu does it.
      std::string label = lq::menu::replace_all(lq::menu::menu_text(code, row["label"].get<std::string>()), "{app}",
                                                lq::menu::kApplicationName);
      // "format.heading." is 15 characters long, so format.heading.3 leaves "3" for {level}.
      if (id.starts_with("format.heading.")) label = lq::menu::replace_all(label, "{level}", id.substr(15));
      // A row without an accelerator counts as an empty one, which is how the menu entry holds it.
      rows.push_back(id + "|" + label + "|" + row.value("accelerator", ""));
    }
    // Comparing the lists whole checks order and completeness in both directions.
    EXPECT_EQ(menu, rows) << code;
  }
}
