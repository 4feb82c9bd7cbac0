/*
 * Keeps menu bars as plain data and plays the user's clicks on them. FakeMenu::build wraps a
 * description in a FakeBuiltMenu, set_app_menu installs it, and click looks the item up there and
 * calls the hook given to on_click. Lookups share one depth-first walk, visit. FakeMenu and each
 * built menu have a mutex of their own, and the failure switches live in FakeMenu.
 */
#include "framework/fake/fake_menu.h"

namespace lq::fw::fake {
namespace {

// Visits every entry depth first; stops when fn returns true.
template <class Entries, class Fn>
bool visit(Entries& entries, Fn&& fn) {
  for (auto& e : entries) {
    if (fn(e)) return true;
    if (e.kind == MenuEntry::Kind::Submenu && visit(e.children, fn)) return true;
  }
  return false;
}

}  // namespace

bool FakeBuiltMenu::set_checked(const std::string& id, bool checked) {
  std::lock_guard lk(mu_);
  if (failures_.set_checked) return false;
  bool found = false;
  // The visitor returns false throughout, so the walk goes on and marks each check item with this
  // id, whereas is_checked stops at the first.
  visit(spec_.menus, [&](MenuEntry& e) {
    if (e.kind == MenuEntry::Kind::Check && e.id == id) {
      e.checked = checked;
      found = true;
    }
    return false;
  });
  return found;
}

std::optional<bool> FakeBuiltMenu::is_checked(const std::string& id) {
  std::lock_guard lk(mu_);
  std::optional<bool> out;
  visit(spec_.menus, [&](MenuEntry& e) {
    if (e.kind == MenuEntry::Kind::Check && e.id == id) out = e.checked;
    return out.has_value();
  });
  return out;
}

std::optional<std::string> FakeBuiltMenu::set_submenu_entries(const std::string& submenu_id,
                                                              const std::vector<MenuEntry>& entries) {
  std::lock_guard lk(mu_);
  if (failures_.set_submenu_entries) return std::string("failed to append menu item");
  bool found = visit(spec_.menus, [&](MenuEntry& e) {
    if (e.kind != MenuEntry::Kind::Submenu || e.id != submenu_id) return false;
    e.children = entries;
    // Stopping here also keeps the walk out of the children just put in.
    return true;
  });
  if (!found) return "no submenu " + submenu_id;
  return std::nullopt;
}

MenuBarSpec FakeBuiltMenu::spec() const {
  std::lock_guard lk(mu_);
  return spec_;
}

std::optional<MenuEntry> FakeBuiltMenu::find(const std::string& id) const {
  std::lock_guard lk(mu_);
  std::optional<MenuEntry> out;
  visit(spec_.menus, [&](const MenuEntry& e) {
    if (!e.id.empty() && e.id == id) out = e;
    return out.has_value();
  });
  return out;
}

MenuBuildResult FakeMenu::build(const MenuBarSpec& spec) {
  std::lock_guard lk(mu_);
  // Counted before the failure switch is read, so failed builds count too.
  ++builds_;
  if (failures_.build) return {nullptr, "failed to create menu item"};
  // The built menu keeps a reference to failures_, so a switch changed later still affects it, and
  // it must not be used after this FakeMenu is gone.
  return {std::make_shared<FakeBuiltMenu>(spec, failures_), {}};
}

std::optional<std::string> FakeMenu::set_app_menu(const BuiltMenuPtr& menu) {
  std::lock_guard lk(mu_);
  if (failures_.set_app_menu) return std::string("failed to set the application menu");
  auto fake = std::dynamic_pointer_cast<FakeBuiltMenu>(menu);
  if (!fake) return std::string("not a menu of this backend");
  app_menu_ = std::move(fake);
  return std::nullopt;
}

void FakeMenu::on_click(MenuClickHandler handler) {
  std::lock_guard lk(mu_);
  handler_ = std::move(handler);
}

std::shared_ptr<FakeBuiltMenu> FakeMenu::app_menu() const {
  std::lock_guard lk(mu_);
  return app_menu_;
}

int FakeMenu::builds() const {
  std::lock_guard lk(mu_);
  return builds_;
}

bool FakeMenu::click(const std::string& id) {
  std::shared_ptr<FakeBuiltMenu> menu;
  MenuClickHandler handler;
  {
    std::lock_guard lk(mu_);
    menu = app_menu_;
    handler = handler_;
  }
  if (!menu || id.empty()) return false;
  {
    std::lock_guard lk(menu->mu_);
    bool found = visit(menu->spec_.menus, [&](MenuEntry& e) {
      // A disabled match does not end the search; a later enabled entry with the same id can still
      // be clicked.
      if (e.id != id || !e.enabled) return false;
      if (e.kind == MenuEntry::Kind::Check) e.checked = !e.checked;
      return e.kind == MenuEntry::Kind::Item || e.kind == MenuEntry::Kind::Check;
    });
    if (!found) return false;
  }
  // Without a hook the click still succeeds and a check item keeps its flipped mark, but nothing
  // is counted as delivered.
  if (handler) {
    {
      std::lock_guard lk(mu_);
      ++delivered_;
    }
    // No lock is held here, so the hook can call set_checked or click again without deadlocking.
    handler(id);
  }
  return true;
}

int FakeMenu::clicks_delivered() const {
  std::lock_guard lk(mu_);
  return delivered_;
}

}  // namespace lq::fw::fake
