#pragma once
// Clicks on the native menu reach the pages as the event "menu" whose payload
// is the item's id: the focused window alone, or every window for Quit.
#include <optional>
#include <string>
#include <vector>

#include "framework/app.h"

namespace lq::menu {

inline constexpr const char* kMenuEvent = "menu";

// The labels that get a click on `id`: all of them for "file.exit", else the
// focused one alone, else none (the click is dropped).
std::vector<std::string> menu_event_targets(const std::string& id, const std::optional<std::string>& focused,
                                            const std::vector<std::string>& all);

// Sends "menu" with `id` to the targets among the app's current windows. The
// first window that reports focus is the focused one; failed focus queries
// and failed sends are passed over.
void emit_menu_event(fw::App& app, const std::string& id);

}  // namespace lq::menu
