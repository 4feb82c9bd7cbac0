#pragma once
// A display-free menu service: keeps the descriptions it was given, lets a
// test read them back and "click" an item, and can be told to fail.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/menu.h"

namespace lq::fw::fake {

// Which menu operations fail; none by default.
struct FakeMenuFailures {
  bool build = false;
  bool set_app_menu = false;
  bool set_submenu_entries = false;
  bool set_checked = false;
};

class FakeBuiltMenu : public BuiltMenu {
 public:
  FakeBuiltMenu(MenuBarSpec spec, FakeMenuFailures& failures) : spec_(std::move(spec)), failures_(failures) {}

  bool set_checked(const std::string& id, bool checked) override;
  std::optional<bool> is_checked(const std::string& id) override;
  std::optional<std::string> set_submenu_entries(const std::string& submenu_id,
                                                 const std::vector<MenuEntry>& entries) override;

  // Test access: the bar as it stands now.
  MenuBarSpec spec() const;
  // The entry with this id (items, check items and named submenus), searched
  // depth first; nullopt when there is none.
  std::optional<MenuEntry> find(const std::string& id) const;

 private:
  friend class FakeMenu;
  mutable std::mutex mu_;
  MenuBarSpec spec_;
  FakeMenuFailures& failures_;
};

class FakeMenu : public Menu {
 public:
  MenuBuildResult build(const MenuBarSpec& spec) override;
  std::optional<std::string> set_app_menu(const BuiltMenuPtr& menu) override;
  void on_click(MenuClickHandler handler) override;

  // Test controls.
  FakeMenuFailures& failures() { return failures_; }
  // The application's menu; null before the first set_app_menu.
  std::shared_ptr<FakeBuiltMenu> app_menu() const;
  int builds() const;
  // Clicks the enabled item `id` of the application's menu the way a user
  // would: a check item flips its mark first. False when there is no such
  // enabled item; the hook is not called then.
  bool click(const std::string& id);
  // How often a click reached the hook.
  int clicks_delivered() const;

 private:
  mutable std::mutex mu_;
  FakeMenuFailures failures_;
  std::shared_ptr<FakeBuiltMenu> app_menu_;
  MenuClickHandler handler_;
  int builds_ = 0;
  int delivered_ = 0;
};

}  // namespace lq::fw::fake
