#pragma once
// The menu service on GTK: each window that uses the application's menu gets
// its own GtkMenuBar built from the same description, with its own
// accelerator group. Labels are set without mnemonic parsing, so an
// underscore in a file name stays an underscore.
#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/gtk/owned_object.h"
#include "framework/menu.h"

namespace lq::fw::gtk {

class GtkApp;
class GtkWindowImpl;
class GtkMenuService;

class GtkBuiltMenu : public BuiltMenu, public std::enable_shared_from_this<GtkBuiltMenu> {
 public:
  GtkBuiltMenu(GtkMenuService& service, MenuBarSpec spec) : service_(service), spec_(std::move(spec)) {}
  ~GtkBuiltMenu() override;

  bool set_checked(const std::string& id, bool checked) override;
  std::optional<bool> is_checked(const std::string& id) override;
  std::optional<std::string> set_submenu_entries(const std::string& submenu_id,
                                                 const std::vector<MenuEntry>& entries) override;

  // Builds this bar into a window (replacing a bar of ours already there).
  void attach(GtkWindowImpl& window);
  // Takes every bar of this menu out of its window.
  void detach_all();

 private:
  struct Instance {
    GtkWidget* bar;
    GtkWindow* window;
    OwnedObject<GtkAccelGroup> accel;  // given back when the bar goes
    std::string label;
  };
  static void on_bar_destroyed(GtkWidget* bar, gpointer self);
  void fill(GtkMenuShell* shell, const std::vector<MenuEntry>& entries, const Instance& inst);

  GtkMenuService& service_;
  MenuBarSpec spec_;
  std::vector<Instance> instances_;
};

class GtkMenuService : public Menu {
 public:
  explicit GtkMenuService(GtkApp& app) : app_(app) {}

  MenuBuildResult build(const MenuBarSpec& spec) override;
  std::optional<std::string> set_app_menu(const BuiltMenuPtr& menu) override;
  void on_click(MenuClickHandler handler) override { handler_ = std::move(handler); }

  // A new window that uses the application's menu.
  void window_built(GtkWindowImpl& window);
  // Main thread: an item was activated by the user.
  void clicked(const std::string& id) const;
  GtkApp& app() { return app_; }

 private:
  GtkApp& app_;
  std::shared_ptr<GtkBuiltMenu> current_;
  MenuClickHandler handler_;
};

// "CmdOrCtrl+Shift+O" as a GDK key and modifiers; false when it does not parse.
bool parse_accelerator(const std::string& text, guint& key, GdkModifierType& mods);

}  // namespace lq::fw::gtk
