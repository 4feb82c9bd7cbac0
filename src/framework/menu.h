#pragma once
// The native menu bar as data. The host describes the whole bar (submenus,
// items with their ids, labels, accelerators and check marks, separators and
// the standard edit items); the backend builds it, shows it in every window
// that uses the application's menu, and reports clicks by item id.
//
// Labels are shown literally: a backend with mnemonics must not read an
// underscore or an ampersand in a label as one.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lq::fw {

struct MenuEntry {
  enum class Kind {
    Item,       // a command: clicking it reports `id`
    Check,      // a command with a check mark
    Separator,  // a line
    Submenu,    // a titled list of `children`
    // The platform's own edit entries: text, shortcut and behaviour are the
    // backend's (they act on the focused control); they report no click.
    Cut,
    Copy,
    Paste,
    SelectAll,
  };

  Kind kind = Kind::Item;
  // Item and Check: the id a click reports; may be empty for an entry that
  // reports nothing (a disabled placeholder). Submenu: a name the host uses to
  // replace its entries later; may be empty.
  std::string id;
  std::string label;  // Item, Check: the text; Submenu: the title
  // "CmdOrCtrl+Shift+O", "CmdOrCtrl+,", "F11"; empty for none.
  std::string accelerator;
  bool enabled = true;
  bool checked = false;              // Check
  std::vector<MenuEntry> children;   // Submenu

  static MenuEntry item(std::string id, std::string label, std::string accelerator = {}) {
    MenuEntry e;
    e.id = std::move(id);
    e.label = std::move(label);
    e.accelerator = std::move(accelerator);
    return e;
  }
  static MenuEntry check(std::string id, std::string label, std::string accelerator, bool checked) {
    MenuEntry e = item(std::move(id), std::move(label), std::move(accelerator));
    e.kind = Kind::Check;
    e.checked = checked;
    return e;
  }
  static MenuEntry separator() {
    MenuEntry e;
    e.kind = Kind::Separator;
    return e;
  }
  static MenuEntry submenu(std::string id, std::string title, std::vector<MenuEntry> children) {
    MenuEntry e;
    e.kind = Kind::Submenu;
    e.id = std::move(id);
    e.label = std::move(title);
    e.children = std::move(children);
    return e;
  }
  static MenuEntry predefined(Kind kind) {
    MenuEntry e;
    e.kind = kind;
    return e;
  }
};

// The bar: its top-level entries are submenus, left to right.
struct MenuBarSpec {
  std::vector<MenuEntry> menus;
};

// A menu bar the backend has built. It stays valid after another bar has
// replaced it as the application's menu; changes then affect nothing visible.
class BuiltMenu {
 public:
  virtual ~BuiltMenu() = default;
  // Sets the check mark of the check item `id` (every item with that id).
  // Never reports a click. False when there is no such check item.
  virtual bool set_checked(const std::string& id, bool checked) = 0;
  // The check mark of the check item `id`; nullopt when there is none.
  virtual std::optional<bool> is_checked(const std::string& id) = 0;
  // Replaces the whole content of the submenu named `submenu_id`; the
  // backend's error text on failure (the submenu may then be partly filled).
  virtual std::optional<std::string> set_submenu_entries(const std::string& submenu_id,
                                                         const std::vector<MenuEntry>& entries) = 0;
};

using BuiltMenuPtr = std::shared_ptr<BuiltMenu>;

struct MenuBuildResult {
  BuiltMenuPtr menu;  // null on failure
  std::string error;  // the backend's error text on failure
  explicit operator bool() const { return menu != nullptr; }
};

// Called on the main thread with the id of the clicked item.
using MenuClickHandler = std::function<void(const std::string& id)>;

// The application's menu service. Main thread only.
class Menu {
 public:
  virtual ~Menu() = default;
  // Builds a bar from its description without showing it.
  virtual MenuBuildResult build(const MenuBarSpec& spec) = 0;
  // Makes `menu` the application's menu: shown in every window that uses the
  // application's menu now or later (a window that removed its menu stays
  // without one). The backend's error text on failure; the old menu stays.
  virtual std::optional<std::string> set_app_menu(const BuiltMenuPtr& menu) = 0;
  // The application-wide click hook; replaces an earlier one. Clicks on the
  // entries of any bar installed later reach it too.
  virtual void on_click(MenuClickHandler handler) = 0;
};

}  // namespace lq::fw
