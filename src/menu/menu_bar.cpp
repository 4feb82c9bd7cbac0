/*
 * Builds the menu bar for one language as plain data: nested entries with ids, translated texts
 * and accelerators. A Builder holds the language code and turns text keys into labels;
 * build_menu_bar asks it for the five menus and puts them in order. Ids and accelerators are the
 * same in every language, and only the texts vary. The Open Recent submenu starts in its empty
 * form, made by the same function that lists real paths, so both forms come from one place.
 */
#include "menu/menu_bar.h"

#include "base/utf8.h"
#include "menu/catalogs.h"

namespace lq::menu {
namespace {

using fw::MenuEntry;

// Makes entries in one language. Its methods are const and keep nothing between calls, so the
// menus can be built in any order.
class Builder {
 public:
  explicit Builder(std::string_view code) : code_(code) {}

  // Fills in the application name wherever a text has "{app}" and leaves other placeholders, such
  // as "{level}", for the caller.
  std::string text(std::string_view key) const {
    return replace_all(menu_text(code_, key), "{app}", kApplicationName);
  }
  MenuEntry item(std::string_view id, std::string_view key, std::string_view accel = {}) const {
    return MenuEntry::item(std::string(id), text(key), std::string(accel));
  }
  MenuEntry check(std::string_view id, std::string_view key, std::string_view accel, bool checked) const {
    return MenuEntry::check(std::string(id), text(key), std::string(accel), checked);
  }
  // Here the id comes last, while MenuEntry::submenu takes it first. Only Open Recent passes one;
  // the other submenus get an empty id.
  MenuEntry submenu(std::string_view title_key, std::vector<MenuEntry> entries, std::string_view id = {}) const {
    return MenuEntry::submenu(std::string(id), text(title_key), std::move(entries));
  }
  // Level 2 gives the id "format.heading.2", the accelerator "CmdOrCtrl+2" and a text with "2" for
  // "{level}". The character arithmetic yields a digit only for 0 to 9; format() asks for 1 to 6.
  MenuEntry heading(int level) const {
    const std::string digit(1, static_cast<char>('0' + level));
    return MenuEntry::item("format.heading." + digit, replace_all(text("menu.format.heading"), "{level}", digit),
                           "CmdOrCtrl+" + digit);
  }

  // Open Recent is built from an empty list, so it holds just the disabled placeholder until its
  // entries are replaced. It is also the one submenu here with an id of its own.
  MenuEntry file() const {
    return submenu("menu.file.title",
                   {item("file.new", "menu.file.new", "CmdOrCtrl+N"),
                    item("file.open", "menu.file.open", "CmdOrCtrl+O"),
                    item("file.open-folder", "menu.file.openFolder", "CmdOrCtrl+Shift+O"),
                    submenu("menu.file.openRecent", recent_submenu_entries(code_, {}), kOpenRecentSubmenu),
                    MenuEntry::separator(),
                    item("file.save", "menu.file.save", "CmdOrCtrl+S"),
                    item("file.save-as", "menu.file.saveAs", "CmdOrCtrl+Shift+S"),
                    MenuEntry::separator(),
                    item("file.export-html", "menu.file.exportHtml", "CmdOrCtrl+Shift+E"),
                    item("file.export-pdf", "menu.file.exportPdf", "CmdOrCtrl+Shift+P"),
                    MenuEntry::separator(),
                    item("file.settings", "menu.file.settings", "CmdOrCtrl+,"),
                    MenuEntry::separator(),
                    item("file.close", "menu.file.close", "CmdOrCtrl+W"),
                    item(kExit, "menu.file.quit", "CmdOrCtrl+Q")});
  }

  // Cut, Copy, Paste and Select All are given by kind alone, with no id, catalog text or
  // accelerator from here. The other entries carry all three.
  MenuEntry edit() const {
    using K = MenuEntry::Kind;
    return submenu("menu.edit.title",
                   {item("edit.undo", "menu.edit.undo", "CmdOrCtrl+Z"),
                    item("edit.redo", "menu.edit.redo", "CmdOrCtrl+Shift+Z"),
                    MenuEntry::separator(),
                    MenuEntry::predefined(K::Cut),
                    MenuEntry::predefined(K::Copy),
                    item("edit.copy-markdown", "menu.edit.copyMarkdown", "CmdOrCtrl+Shift+M"),
                    item("edit.copy-formatted", "menu.edit.copyFormatted", "CmdOrCtrl+Shift+V"),
                    MenuEntry::predefined(K::Paste),
                    MenuEntry::predefined(K::SelectAll),
                    MenuEntry::separator(),
                    item("edit.find", "menu.edit.find", "CmdOrCtrl+F"),
                    item("edit.replace", "menu.edit.replace", "CmdOrCtrl+H")});
  }

  MenuEntry table() const {
    // The joined keys are temporaries that item() sees through a string_view. They live until the
    // whole return expression is done, and the label has become a string of its own by then. Id
    // and key need not end alike: "format.table.align-default" takes the text "clearAlignment".
    const std::string t = "menu.format.tableMenu.";
    return submenu(t + "title", {item("format.table.insert-row-above", t + "insertRowAbove"),
                                 item("format.table.insert-row-below", t + "insertRowBelow"),
                                 item("format.table.delete-row", t + "deleteRow"),
                                 MenuEntry::separator(),
                                 item("format.table.insert-column-left", t + "insertColumnLeft"),
                                 item("format.table.insert-column-right", t + "insertColumnRight"),
                                 item("format.table.delete-column", t + "deleteColumn"),
                                 MenuEntry::separator(),
                                 item("format.table.align-left", t + "alignLeft"),
                                 item("format.table.align-center", t + "alignCenter"),
                                 item("format.table.align-right", t + "alignRight"),
                                 item("format.table.align-default", t + "clearAlignment"),
                                 MenuEntry::separator(),
                                 item("format.table.delete", t + "deleteTable")});
  }

  // Assembled in three steps, because the headings in the middle come from a loop; the order of
  // the pushes is the order of the entries.
  MenuEntry format() const {
    std::vector<MenuEntry> e = {item("format.bold", "menu.format.bold", "CmdOrCtrl+B"),
                                item("format.italic", "menu.format.italic", "CmdOrCtrl+I"),
                                item("format.strikethrough", "menu.format.strikethrough", "CmdOrCtrl+Shift+X"),
                                item("format.code", "menu.format.code", "CmdOrCtrl+E"),
                                item("format.link", "menu.format.link", "CmdOrCtrl+K"),
                                item("format.image", "menu.format.image"),
                                MenuEntry::separator()};
    // The headings take CmdOrCtrl with 1 to 6. CmdOrCtrl+0 belongs to the zoom reset in view(),
    // which is why the paragraph entry below adds Alt to its 0.
    for (int level = 1; level <= 6; ++level) e.push_back(heading(level));
    // The loop keeps this temporary vector alive until it ends, and its elements are not const, so
    // they can be moved out. Looping over a bare initializer list would force a copy of each
    // entry, with the whole table submenu among them.
    for (MenuEntry& m : std::vector<MenuEntry>{
             item("format.paragraph", "menu.format.paragraph", "CmdOrCtrl+Alt+0"),
             MenuEntry::separator(),
             item("format.blockquote", "menu.format.blockquote", "CmdOrCtrl+Shift+."),
             item("format.ordered-list", "menu.format.orderedList", "CmdOrCtrl+Shift+7"),
             item("format.bullet-list", "menu.format.bulletList", "CmdOrCtrl+Shift+8"),
             item("format.task-list", "menu.format.taskList", "CmdOrCtrl+Shift+9"),
             item("format.code-block", "menu.format.codeBlock", "CmdOrCtrl+Alt+C"),
             item("format.table", "menu.format.table", "CmdOrCtrl+Alt+T"),
             item("format.horizontal-rule", "menu.format.horizontalRule", "CmdOrCtrl+Alt+H"),
             MenuEntry::separator(),
             table()})
      e.push_back(std::move(m));
    return submenu("menu.format.title", std::move(e));
  }

  // The ticks are fixed starting values: both bars and the system theme are on, the rest off. No
  // preference is read here, so they say nothing of the current state. The four themes are made by
  // the same call as the other checks, with nothing that groups them, so a change of theme has to
  // clear the old tick as well as set the new one.
  MenuEntry view() const {
    return submenu("menu.view.title",
                   {check(kToggleSidebar, "menu.view.toggleSidebar", "CmdOrCtrl+\\", true),
                    check(kToggleStatusBar, "menu.view.toggleStatusBar", "CmdOrCtrl+Shift+\\", true),
                    MenuEntry::separator(),
                    check(kFocusMode, "menu.view.focusMode", "CmdOrCtrl+Shift+F", false),
                    check(kTypewriterMode, "menu.view.typewriterMode", "CmdOrCtrl+Shift+T", false),
                    check(kFullScreen, "menu.view.fullScreen", "F11", false),
                    check(kSourceMode, "menu.view.sourceMode", "CmdOrCtrl+/", false),
                    MenuEntry::separator(),
                    check(kThemeLight, "menu.view.themeLight", {}, false),
                    check(kThemeDark, "menu.view.themeDark", {}, false),
                    check(kThemeMidnight, "menu.view.themeMidnight", {}, false),
                    check(kThemeSystem, "menu.view.themeSystem", {}, true),
                    MenuEntry::separator(),
                    item("view.zoom-in", "menu.view.zoomIn", "CmdOrCtrl+="),
                    item("view.zoom-out", "menu.view.zoomOut", "CmdOrCtrl+-"),
                    item("view.zoom-reset", "menu.view.resetZoom", "CmdOrCtrl+0")});
  }

  MenuEntry help() const {
    return submenu("menu.help.title", {item("help.shortcuts", "menu.help.shortcuts"), MenuEntry::separator(),
                                       item("help.check-updates", "menu.help.checkUpdates"),
                                       item("help.about", "menu.help.about")});
  }

 private:
  // A view, not a copy: the characters behind it must outlive the builder.
  std::string_view code_;
};

}  // namespace

// The builder lives only for this call and passes on strings of its own making, so `code` need not
// outlast the call.
fw::MenuBarSpec build_menu_bar(std::string_view code) {
  Builder b(code);
  fw::MenuBarSpec bar;
  bar.menus = {b.file(), b.edit(), b.format(), b.view(), b.help()};
  return bar;
}

// Shows the file name alone: "/home/docs/notes.md" gives "notes.md". Both kinds of slash count as
// separators, and a path with neither is used whole.
std::string recent_item_label(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // A path is a run of bytes that need not be UTF-8, so the label is made valid for display. The
  // entry's id keeps the path as it was given.
  return lq::to_valid_utf8(name);
}

// Lists the paths in the order given, without removing duplicates. The two fixed texts come
// straight from menu_text, so a "{app}" in them would stay as written.
std::vector<fw::MenuEntry> recent_submenu_entries(std::string_view code, const std::vector<std::string>& paths) {
  std::vector<MenuEntry> entries;
  // With no paths there is nothing to clear either, so the placeholder stands alone. It has an
  // empty id and is disabled.
  if (paths.empty()) {
    MenuEntry placeholder = MenuEntry::item({}, menu_text(code, "menu.file.noRecent"));
    placeholder.enabled = false;
    entries.push_back(std::move(placeholder));
    return entries;
  }
  // Two more than the paths: the separator and the clear entry.
  entries.reserve(paths.size() + 2);
  // The id carries the full path behind the prefix, so "/a/x.md" and "/b/x.md" share the label
  // "x.md" but can still be told apart.
  for (const std::string& path : paths)
    entries.push_back(MenuEntry::item(std::string(kOpenRecentPrefix) + path, recent_item_label(path)));
  entries.push_back(MenuEntry::separator());
  entries.push_back(MenuEntry::item(std::string(kClearRecent), menu_text(code, "menu.file.clearRecent")));
  return entries;
}

}  // namespace lq::menu
