/*
 * Builds GTK menu bars from a toolkit-neutral description and keeps them in step with it.
 * GtkMenuService holds the application's current menu and attaches it to windows that use it, both
 * when the menu is set and when a window is built later. A GtkBuiltMenu keeps the description plus
 * one Instance per attached bar; changes go to the description first, then to the live bars, so
 * bars built later show the same state. Activated items go back through the service to the click
 * handler, while the editing items act directly on their window's web view.
 */
#include "framework/gtk/gtk_menu.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <functional>

#include "framework/gtk/gtk_app.h"
#include "framework/gtk/gtk_window.h"

namespace lq::fw::gtk {
namespace {

// Keys under which the widgets carry their ids, so that a live bar can be searched without a
// separate table of widgets.
constexpr const char* kIdKey = "lq-menu-id";
constexpr const char* kSubmenuKey = "lq-submenu-id";

// Belongs to the signal connection and is deleted with it by delete_data. `service` is borrowed
// and must outlive the items.
struct ItemData {
  GtkMenuService* service;
  std::string id;
};

// Names the window by label instead of pointing to it: on_edit_activate looks it up anew, so a
// window that has gone is simply not found.
struct EditData {
  GtkMenuService* service;
  std::string window_label;
  MenuEntry::Kind kind;
};

void on_item_activate(GtkMenuItem*, gpointer data) {
  auto* d = static_cast<ItemData*>(data);
  d->service->clicked(d->id);
}

void on_edit_activate(GtkMenuItem*, gpointer data) {
  auto* d = static_cast<EditData*>(data);
  auto window = d->service->app().gtk_window(d->window_label);
  if (!window || !window->alive() || !window->web_view()) return;
  const char* command = WEBKIT_EDITING_COMMAND_SELECT_ALL;
  switch (d->kind) {
    case MenuEntry::Kind::Cut: command = WEBKIT_EDITING_COMMAND_CUT; break;
    case MenuEntry::Kind::Copy: command = WEBKIT_EDITING_COMMAND_COPY; break;
    case MenuEntry::Kind::Paste: command = WEBKIT_EDITING_COMMAND_PASTE; break;
    // SelectAll keeps the command set above.
    default: break;
  }
  webkit_web_view_execute_editing_command(window->web_view(), command);
}

template <class T>
void delete_data(gpointer data, GClosure*) {
  delete static_cast<T*>(data);
}

// Calls fn on every menu item under `shell`, submenus included.
void each_item(GtkMenuShell* shell, const std::function<void(GtkMenuItem*)>& fn) {
  // The list is a copy, so `fn` may change the shell's children.
  g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* l = children; l; l = l->next) {
    if (!GTK_IS_MENU_ITEM(l->data)) continue;
    GtkMenuItem* item = GTK_MENU_ITEM(l->data);
    fn(item);
    // Fetched after `fn`, so items that `fn` has just put into the submenu are visited too.
    if (GtkWidget* sub = gtk_menu_item_get_submenu(item)) each_item(GTK_MENU_SHELL(sub), fn);
  }
}

const char* item_id(GtkMenuItem* item) { return static_cast<const char*>(g_object_get_data(G_OBJECT(item), kIdKey)); }

// Checks the accelerators of the whole tree before anything is built or replaced, so a bad one
// leaves the menu as it was. Stops at the first failure and names it in `error`.
bool valid_spec(const std::vector<MenuEntry>& entries, std::string& error) {
  for (const MenuEntry& e : entries) {
    guint key;
    GdkModifierType mods;
    if (!e.accelerator.empty() && !parse_accelerator(e.accelerator, key, mods)) {
      error = "invalid accelerator `" + e.accelerator + "`";
      return false;
    }
    if (e.kind == MenuEntry::Kind::Submenu && !valid_spec(e.children, error)) return false;
  }
  return true;
}

}  // namespace

// Splits at each "+"; the last part is the key and those before it are modifiers in any letter
// case. "CmdOrCtrl+Shift+O" sets the control mask from 0 to 9, the shift mask from 10 to 15, and
// takes "O" from 16 as the key `o`. Empty text, a missing key ("Ctrl+") or an unknown modifier
// gives false, and `key` and `mods` may then be partly set.
bool parse_accelerator(const std::string& text, guint& key, GdkModifierType& mods) {
  mods = GdkModifierType(0);
  key = 0;
  size_t start = 0;
  while (true) {
    size_t plus = text.find('+', start);
    // A "+" at the very end is the key itself ("CmdOrCtrl++").
    if (plus == text.size() - 1 && plus == start) plus = std::string::npos;
    const std::string part = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (plus == std::string::npos) {
      if (part.empty()) return false;
      if (part.size() == 1) {
        // Lower case, because Shift is expressed by its mask and not by the letter.
        key = gdk_keyval_to_lower(gdk_unicode_to_keyval(static_cast<unsigned char>(part[0])));
      } else {
        // Longer parts are GDK key names such as "F5" or "Delete", and their letter case counts.
        key = gdk_keyval_from_name(part.c_str());
        if (key == GDK_KEY_VoidSymbol) key = 0;
      }
      return key != 0;
    }
    std::string lower = part;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "cmdorctrl" || lower == "commandorcontrol" || lower == "ctrl" || lower == "control")
      mods = GdkModifierType(mods | GDK_CONTROL_MASK);
    else if (lower == "shift")
      mods = GdkModifierType(mods | GDK_SHIFT_MASK);
    else if (lower == "alt" || lower == "option")
      mods = GdkModifierType(mods | GDK_MOD1_MASK);
    else if (lower == "super" || lower == "meta")
      mods = GdkModifierType(mods | GDK_SUPER_MASK);
    else
      return false;
    start = plus + 1;
  }
}

// ---- GtkBuiltMenu ----

GtkBuiltMenu::~GtkBuiltMenu() { detach_all(); }

// Runs when a bar is destroyed from outside detach_all, for instance along with its window.
// Dropping the Instance here keeps `instances_` free of dead bars and windows, which the other
// methods use unchecked.
void GtkBuiltMenu::on_bar_destroyed(GtkWidget* bar, gpointer data) {
  auto* self = static_cast<GtkBuiltMenu*>(data);
  auto& v = self->instances_;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Instance& i) { return i.bar == bar; }), v.end());
}

void GtkBuiltMenu::detach_all() {
  std::vector<Instance> all;
  // Emptied first, so the list holds no bar that is about to be destroyed.
  all.swap(instances_);
  for (const Instance& inst : all) {
    // Disconnected before the destroy below, so on_bar_destroyed does not run for bars already
    // taken off the list, nor after this object has gone when called from the destructor.
    g_signal_handlers_disconnect_by_data(inst.bar, this);
    gtk_window_remove_accel_group(inst.window, inst.accel.get());
    gtk_widget_destroy(inst.bar);
  }
}

// Appends widgets for `entries` to `shell`, calling itself for submenus. Used for a whole bar in
// attach and for one submenu in set_submenu_entries; both pass the Instance so that shortcuts join
// that window's accelerator group. Expects entries that valid_spec has accepted.
void GtkBuiltMenu::fill(GtkMenuShell* shell, const std::vector<MenuEntry>& entries, const Instance& inst) {
  using K = MenuEntry::Kind;
  for (const MenuEntry& e : entries) {
    GtkWidget* item = nullptr;
    switch (e.kind) {
      case K::Separator: item = gtk_separator_menu_item_new(); break;
      case K::Submenu: {
        item = gtk_menu_item_new_with_label(e.label.c_str());
        GtkWidget* sub = gtk_menu_new();
        gtk_menu_set_accel_group(GTK_MENU(sub), inst.accel.get());
        // Lets set_submenu_entries find this submenu again; the string is freed with the widget.
        if (!e.id.empty()) g_object_set_data_full(G_OBJECT(sub), kSubmenuKey, g_strdup(e.id.c_str()), g_free);
        fill(GTK_MENU_SHELL(sub), e.children, inst);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), sub);
        break;
      }
      case K::Item:
      case K::Check: {
        item = e.kind == K::Check ? gtk_check_menu_item_new_with_label(e.label.c_str())
                                  : gtk_menu_item_new_with_label(e.label.c_str());
        // Set before "activate" is connected, so an initial mark does not count as a click.
        if (e.kind == K::Check) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), e.checked);
        gtk_widget_set_sensitive(item, e.enabled);
        g_object_set_data_full(G_OBJECT(item), kIdKey, g_strdup(e.id.c_str()), g_free);
        // An item without an id has nothing to report, so it gets no handler.
        if (!e.id.empty())
          g_signal_connect_data(item, "activate", G_CALLBACK(on_item_activate), new ItemData{&service_, e.id},
                                delete_data<ItemData>, GConnectFlags(0));
        break;
      }
      case K::Cut:
      case K::Copy:
      case K::Paste:
      case K::SelectAll: {
        // Editing items have fixed labels and shortcuts; the entry's own label and accelerator are
        // not used. These labels are parsed for mnemonics, unlike the ones from the description.
        const char* label = e.kind == K::Cut ? "Cu_t" : e.kind == K::Copy ? "_Copy" : e.kind == K::Paste ? "_Paste" : "Select _All";
        guint key = e.kind == K::Cut ? GDK_KEY_x : e.kind == K::Copy ? GDK_KEY_c : e.kind == K::Paste ? GDK_KEY_v : GDK_KEY_a;
        item = gtk_menu_item_new_with_mnemonic(label);
        gtk_widget_add_accelerator(item, "activate", inst.accel.get(), key, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
        g_signal_connect_data(item, "activate", G_CALLBACK(on_edit_activate),
                              new EditData{&service_, inst.label, e.kind}, delete_data<EditData>, GConnectFlags(0));
        break;
      }
    }
    guint key;
    GdkModifierType mods;
    if ((e.kind == K::Item || e.kind == K::Check) && !e.accelerator.empty() &&
        parse_accelerator(e.accelerator, key, mods))
      gtk_widget_add_accelerator(item, "activate", inst.accel.get(), key, mods, GTK_ACCEL_VISIBLE);
    gtk_menu_shell_append(shell, item);
  }
}

// Adds a bar at the top of the window's content box and records it. A window that is closed or has
// no content box is left alone.
void GtkBuiltMenu::attach(GtkWindowImpl& window) {
  if (!window.alive() || !window.content_box()) return;
  // Take out any bar already there (ours or an earlier menu's).
  g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(window.content_box()));
  for (GList* l = children; l; l = l->next)
    if (GTK_IS_MENU_BAR(l->data)) gtk_widget_destroy(GTK_WIDGET(l->data));

  // Made before fill, which needs the accelerator group and the window's label.
  Instance inst{gtk_menu_bar_new(), window.gtk_window(), OwnedObject<GtkAccelGroup>(gtk_accel_group_new()),
                window.label()};
  gtk_window_add_accel_group(inst.window, inst.accel.get());
  fill(GTK_MENU_SHELL(inst.bar), spec_.menus, inst);
  gtk_box_pack_start(window.content_box(), inst.bar, FALSE, FALSE, 0);
  // Packing puts the bar after the existing children; position 0 moves it above them.
  gtk_box_reorder_child(window.content_box(), inst.bar, 0);
  gtk_widget_show_all(inst.bar);
  g_signal_connect(inst.bar, "destroy", G_CALLBACK(on_bar_destroyed), this);
  instances_.push_back(std::move(inst));
}

// Marks every check entry with this id, in the description and then in all live bars. Returns
// false when the description has no such entry.
bool GtkBuiltMenu::set_checked(const std::string& id, bool checked) {
  bool found = false;
  std::function<void(std::vector<MenuEntry>&)> mark = [&](std::vector<MenuEntry>& entries) {
    for (MenuEntry& e : entries) {
      if (e.kind == MenuEntry::Kind::Check && e.id == id) {
        e.checked = checked;
        found = true;
      }
      if (e.kind == MenuEntry::Kind::Submenu) mark(e.children);
    }
  };
  mark(spec_.menus);
  for (const Instance& inst : instances_) {
    each_item(GTK_MENU_SHELL(inst.bar), [&](GtkMenuItem* item) {
      const char* item_name = item_id(item);
      if (!GTK_IS_CHECK_MENU_ITEM(item) || !item_name || id != item_name) return;
      // Setting the mark activates the item; that must not count as a click.
      g_signal_handlers_block_matched(item, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, (gpointer)on_item_activate, nullptr);
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), checked);
      g_signal_handlers_unblock_matched(item, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, (gpointer)on_item_activate, nullptr);
    });
  }
  return found;
}

// Answers from the description, not from the widgets, so it works with no window open. The first
// match in menu order wins; nullopt means there is no check entry with this id.
std::optional<bool> GtkBuiltMenu::is_checked(const std::string& id) {
  std::optional<bool> out;
  std::function<void(const std::vector<MenuEntry>&)> find = [&](const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& e : entries) {
      if (out) return;
      if (e.kind == MenuEntry::Kind::Check && e.id == id) out = e.checked;
      if (e.kind == MenuEntry::Kind::Submenu) find(e.children);
    }
  };
  find(spec_.menus);
  return out;
}

// Replaces the contents of every submenu with this id and returns nullopt, or returns an error
// text with nothing changed. The submenu widget itself stays, with its id and accelerator group,
// so it can be replaced again.
std::optional<std::string> GtkBuiltMenu::set_submenu_entries(const std::string& submenu_id,
                                                             const std::vector<MenuEntry>& entries) {
  std::string error;
  if (!valid_spec(entries, error)) return error;
  bool found = false;
  std::function<void(std::vector<MenuEntry>&)> replace = [&](std::vector<MenuEntry>& list) {
    for (MenuEntry& e : list) {
      if (e.kind != MenuEntry::Kind::Submenu) continue;
      if (e.id == submenu_id) {
        e.children = entries;
        found = true;
      } else {
        // Only submenus that do not match are searched further; a matching one has just received
        // new children.
        replace(e.children);
      }
    }
  };
  replace(spec_.menus);
  if (!found) return "no submenu `" + submenu_id + "`";
  for (const Instance& inst : instances_) {
    each_item(GTK_MENU_SHELL(inst.bar), [&](GtkMenuItem* item) {
      GtkWidget* sub = gtk_menu_item_get_submenu(item);
      if (!sub) return;
      const char* name = static_cast<const char*>(g_object_get_data(G_OBJECT(sub), kSubmenuKey));
      if (!name || submenu_id != name) return;
      g_autoptr(GList) old = gtk_container_get_children(GTK_CONTAINER(sub));
      for (GList* l = old; l; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
      fill(GTK_MENU_SHELL(sub), entries, inst);
      gtk_widget_show_all(sub);
    });
  }
  return std::nullopt;
}

// ---- GtkMenuService ----

MenuBuildResult GtkMenuService::build(const MenuBarSpec& spec) {
  std::string error;
  if (!valid_spec(spec.menus, error)) return {nullptr, error};
  return {std::make_shared<GtkBuiltMenu>(*this, spec), {}};
}

// Makes `menu` the application's menu and puts it into the open windows that use it. The cast also
// turns away a null menu.
std::optional<std::string> GtkMenuService::set_app_menu(const BuiltMenuPtr& menu) {
  auto built = std::dynamic_pointer_cast<GtkBuiltMenu>(menu);
  if (!built) return std::string("not a menu of this backend");
  // Setting the same menu again skips this, as attach replaces the bar in each window anyway.
  if (current_ && current_ != built) current_->detach_all();
  // Shared ownership keeps the menu and its bars alive after the caller lets go of it.
  current_ = built;
  for (const WindowPtr& w : app_.windows()) {
    auto window = std::static_pointer_cast<GtkWindowImpl>(w);
    if (window->uses_app_menu()) built->attach(*window);
  }
  return std::nullopt;
}

// Covers windows created after set_app_menu; without a current menu they get no bar.
void GtkMenuService::window_built(GtkWindowImpl& window) {
  if (current_ && window.uses_app_menu()) current_->attach(window);
}

// Clicks before on_click has set a handler are dropped.
void GtkMenuService::clicked(const std::string& id) const {
  if (handler_) handler_(id);
}

}  // namespace lq::fw::gtk
