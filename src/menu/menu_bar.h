#pragma once
// The whole native menu bar in one language: File, Edit, Format, View and
// Help with every item, shortcut and check item. Ids and accelerators are the
// same in every language; only the texts change.
#include <string>
#include <string_view>
#include <vector>

#include "framework/menu.h"

namespace lq::menu {

// The application's name as the menu shows it in Quit and About.
inline constexpr std::string_view kApplicationName = "LumenQuill";

// The name of the Open Recent submenu, by which it is refilled.
inline constexpr std::string_view kOpenRecentSubmenu = "open-recent";

// The ids of the check items that change after the build.
inline constexpr std::string_view kThemeLight = "view.theme.light";
inline constexpr std::string_view kThemeDark = "view.theme.dark";
inline constexpr std::string_view kThemeMidnight = "view.theme.midnight";
inline constexpr std::string_view kThemeSystem = "view.theme.system";
inline constexpr std::string_view kToggleSidebar = "view.toggle-sidebar";
inline constexpr std::string_view kToggleStatusBar = "view.toggle-status-bar";
inline constexpr std::string_view kFocusMode = "view.focus-mode";
inline constexpr std::string_view kTypewriterMode = "view.typewriter-mode";
inline constexpr std::string_view kFullScreen = "view.full-screen";
inline constexpr std::string_view kSourceMode = "view.source-mode";

// Items whose id is that prefix followed by a path open that recent file.
inline constexpr std::string_view kOpenRecentPrefix = "file.open-recent::";
inline constexpr std::string_view kClearRecent = "file.clear-recent";
// The id that goes to every window rather than the focused one.
inline constexpr std::string_view kExit = "file.exit";

// The bar in language `code` (see menu_language). Open Recent holds only its
// disabled placeholder; the check items carry their initial marks (sidebar,
// status bar and System Theme checked).
fw::MenuBarSpec build_menu_bar(std::string_view code);

// The entries of Open Recent for `paths` in that order: one item per path,
// a separator and Clear Recent; for no paths only the disabled placeholder.
std::vector<fw::MenuEntry> recent_submenu_entries(std::string_view code, const std::vector<std::string>& paths);

// What an Open Recent item shows: the part after the last "/" or "\" (the
// empty text when the path ends with one). Bytes that are not UTF-8 are
// shown as U+FFFD.
std::string recent_item_label(std::string_view path);

}  // namespace lq::menu
