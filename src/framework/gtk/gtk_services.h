#pragma once
// The services whose operations need GTK: file dialogs and the process.
#include <string>
#include <vector>

#include "framework/plugin_router.h"

namespace lq::fw::gtk {

class GtkApp;

// "plugin:dialog|save": a save dialog, transient for the calling window.
void add_dialog_operations(PluginRouter& router, GtkApp& app);
// "plugin:process|restart": close every window (each page asks about its
// unsaved changes) and start the program anew once all have closed.
void add_process_operations(PluginRouter& router, GtkApp& app);
// Starts the program again with the same command line (no shell involved).
void restart_process(const std::vector<std::string>& argv);

}  // namespace lq::fw::gtk
