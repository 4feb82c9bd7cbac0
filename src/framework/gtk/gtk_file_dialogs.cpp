/*
 * Shows a native GTK chooser for one file or folder and hands the answer to a callback.
 * show_open_dialog returns at once; the pending dialog lives in a heap box passed as the signal's
 * data. The response handler takes that box back, reads the choice, frees the dialog and then runs
 * the callback, with nullopt when the user cancelled.
 */
#include "framework/gtk/gtk_file_dialogs.h"

#include <memory>
#include <string>

#include "framework/gtk/owned_object.h"

namespace lq::fw::gtk {
namespace {

// GTK does not keep a native dialog alive by itself, so this box holds it from show to response.
struct OpenDialog {
  OwnedObject<GtkFileChooserNative> native;
  FileDialogDone done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<OpenDialog> d(static_cast<OpenDialog*>(data));
  std::optional<std::string> chosen = chosen_file(dialog, response);
  // `data` is freed below, so a second response must not reach this handler.
  g_signal_handlers_disconnect_by_data(dialog, data);
  // Moved out of the box so that the callback outlives it.
  FileDialogDone done = std::move(d->done);
  d.reset();  // the dialog goes before the answer
  done(std::move(chosen));
}

}  // namespace

void show_open_dialog(GtkWindow* parent, FileDialogRequest request, FileDialogDone done) {
  bool folder = request.kind == FileDialogKind::PickFolder;
  if (parent && !gtk_window_has_group(parent)) {
    // A window group of its own: the dialog's modality then holds only its
    // owner, and other windows stay usable (and may open dialogs of their own).
    g_autoptr(GtkWindowGroup) group = gtk_window_group_new();
    // The window keeps its own reference to the group, which outlives ours.
    gtk_window_group_add_window(group, parent);
  }
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      folder ? "Open Folder" : "Open", parent, folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr,
      nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_file_chooser_set_select_multiple(chooser, FALSE);
  // chosen_file needs a path in the file system, which a remote location may not have.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (request.filter) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, request.filter->name.c_str());
    for (const auto& ext : request.filter->extensions) gtk_file_filter_add_pattern(filter, any_case_pattern(ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), parent != nullptr);
  auto* d = new OpenDialog{OwnedObject<GtkFileChooserNative>(native), std::move(done)};
  g_signal_connect(native, "response", G_CALLBACK(on_response), d);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

std::optional<std::string> chosen_file(GtkNativeDialog* dialog, gint response) {
  if (response != GTK_RESPONSE_ACCEPT) return std::nullopt;
  g_autofree gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
  if (!file) return std::nullopt;
  return std::string(file);
}

std::string any_case_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (unsigned char c : extension) {
    if (g_ascii_isalpha(c)) {
      pattern += '[';
      pattern += char(g_ascii_tolower(c));
      pattern += char(g_ascii_toupper(c));
      pattern += ']';
    } else if (c == '[' || c == ']' || c == '*' || c == '?') {
      // In brackets a wildcard stands for itself: "a*" gives "*.[aA][*]".
      pattern += '[';
      pattern += char(c);
      pattern += ']';
    } else {
      // Digits and bytes outside ASCII go in unchanged: "7z" gives "*.7[zZ]".
      pattern += char(c);
    }
  }
  return pattern;
}

}  // namespace lq::fw::gtk
