#pragma once
// The host's open dialogs on GtkFileChooserNative.
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "framework/desktop.h"

namespace lq::fw::gtk {

// Shows an open dialog (main thread) transient for and modal to `parent`
// alone (null: no owner); `done` runs once with the choice or nullopt.
// Each call shows its own dialog.
void show_open_dialog(GtkWindow* parent, FileDialogRequest request, FileDialogDone done);

// The file a native chooser answered with: nullopt unless it was accepted.
std::optional<std::string> chosen_file(GtkNativeDialog* dialog, gint response);

// A file-filter pattern for `extension` in any letter case: "md" gives "*.[mM][dD]".
std::string any_case_pattern(const std::string& extension);

}  // namespace lq::fw::gtk
