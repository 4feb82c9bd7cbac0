#pragma once
// Small helpers for reading a menu description in tests.
#include <functional>
#include <string>
#include <vector>

#include "framework/menu.h"

namespace lq::test {

// Calls fn on every entry, depth first.
inline void each_entry(const std::vector<fw::MenuEntry>& entries, const std::function<void(const fw::MenuEntry&)>& fn) {
  for (const auto& e : entries) {
    fn(e);
    if (e.kind == fw::MenuEntry::Kind::Submenu) each_entry(e.children, fn);
  }
}

// The submenu with this title among `entries` (not searched deeper).
inline const fw::MenuEntry* submenu_titled(const std::vector<fw::MenuEntry>& entries, const std::string& title) {
  for (const auto& e : entries)
    if (e.kind == fw::MenuEntry::Kind::Submenu && e.label == title) return &e;
  return nullptr;
}

// "id|label|accelerator" per item, "-" per separator, "<cut>" etc. per
// predefined entry, "[title]" per submenu.
inline std::vector<std::string> describe(const std::vector<fw::MenuEntry>& entries) {
  using K = fw::MenuEntry::Kind;
  std::vector<std::string> out;
  for (const auto& e : entries) {
    switch (e.kind) {
      case K::Item: out.push_back(e.id + "|" + e.label + "|" + e.accelerator + (e.enabled ? "" : "|disabled")); break;
      case K::Check: out.push_back(e.id + "|" + e.label + "|" + e.accelerator + (e.checked ? "|on" : "|off")); break;
      case K::Separator: out.push_back("-"); break;
      case K::Submenu: out.push_back("[" + e.label + "]"); break;
      case K::Cut: out.push_back("<cut>"); break;
      case K::Copy: out.push_back("<copy>"); break;
      case K::Paste: out.push_back("<paste>"); break;
      case K::SelectAll: out.push_back("<select-all>"); break;
    }
  }
  return out;
}

}  // namespace lq::test
