/*
 * Lets a page ask for a save path or a restart, and starts the program again from its own
 * executable. A save call builds a native chooser, applies the page's options and returns at once;
 * the answer comes later from the response signal. Until then the dialog and the call's responder
 * live together in one heap object, which the response callback frees. Options that cannot be read
 * reject the call before a dialog is shown. A restart is answered first, then posted to the main
 * loop.
 */
#include "framework/gtk/gtk_services.h"

#include <gtk/gtk.h>

#include <memory>
#include <string_view>

#include "framework/gtk/gtk_app.h"
#include "framework/gtk/gtk_file_dialogs.h"
#include "framework/gtk/gtk_window.h"
#include "framework/gtk/owned_object.h"
#include "base/glib_error.h"
#include "base/log_line.h"

namespace lq::fw::gtk {
namespace {

// Handed to the response signal as its user data. It keeps the chooser alive after the operation's
// handler has returned, along with the responder that is still owed an answer.
struct SaveDialog {
  OwnedObject<GtkFileChooserNative> native;
  ResponderPtr responder;
};

void on_save_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes ownership back from the signal's user data, so that both members are released when this
  // returns, whatever the response was.
  std::unique_ptr<SaveDialog> d(static_cast<SaveDialog*>(data));
  std::optional<std::string> chosen = chosen_file(dialog, response);
  // When no file was chosen the page gets a successful answer of null, not an error.
  d->responder->resolve(chosen ? Json(std::move(*chosen)) : Json(nullptr));
}

// Reads the dialog's options: {title?, defaultPath?, filters?: [{name, extensions}]}.
// Returns the empty text or what is wrong with them.
std::string configure_save_dialog(GtkFileChooser* chooser, const Json& options) {
  if (options.is_null()) return {};
  if (!options.is_object()) return "expected an object";
  if (auto it = options.find("defaultPath"); it != options.end() && !it->is_null()) {
    if (!it->is_string()) return "`defaultPath` must be a string";
    std::string path = it->get<std::string>();
    if (!path.empty()) {
      // Folder and name are proposed separately: "/home/a/notes.md" gives the folder "/home/a" and
      // the name "notes.md". A relative path or a folder that does not exist still gives its name.
      g_autofree gchar* dir = g_path_get_dirname(path.c_str());
      g_autofree gchar* base = g_path_get_basename(path.c_str());
      if (g_path_is_absolute(path.c_str()) && g_file_test(dir, G_FILE_TEST_IS_DIR))
        gtk_file_chooser_set_current_folder(chooser, dir);
      // A path that ends in a slash names a folder only. For "/tmp/x/" the basename is still "x",
      // which must not be offered as a file name inside "/tmp/x".
      if (path.back() != '/' && std::string(base) != "." && std::string(base) != "/")
        gtk_file_chooser_set_current_name(chooser, base);
    }
  }
  if (auto it = options.find("filters"); it != options.end() && !it->is_null()) {
    if (!it->is_array()) return "`filters` must be a list";
    for (const auto& f : *it) {
      if (!f.is_object() || !f.contains("name") || !f["name"].is_string() || !f.contains("extensions") ||
          !f["extensions"].is_array())
        return "each filter needs a `name` and a list of `extensions`";
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f["name"].get<std::string>().c_str());
      for (const auto& ext : f["extensions"]) {
        if (!ext.is_string()) {
          // The filter still has its floating reference and no chooser owns it yet, so the
          // reference is sunk and dropped here to free it.
          g_object_unref(g_object_ref_sink(filter));
          return "filter extensions must be strings";
        }
        std::string e = ext.get<std::string>();
        if (e == "*") {
          gtk_file_filter_add_pattern(filter, "*");
          continue;
        }
        gtk_file_filter_add_pattern(filter, any_case_pattern(e).c_str());
      }
      gtk_file_chooser_add_filter(chooser, filter);
    }
  }
  return {};
}

}  // namespace

void add_dialog_operations(PluginRouter& router, GtkApp& app) {
  router.add("plugin:dialog|save", [&app](PluginCall& c) {
    Json options = c.args.contains("options") ? c.args["options"] : Json(nullptr);
    std::string title = "Save File";
    if (options.is_object() && options.contains("title") && options["title"].is_string())
      title = options["title"].get<std::string>();
    auto parent = app.gtk_window(c.window_label);
    OwnedObject<GtkFileChooserNative> native(gtk_file_chooser_native_new(
        title.c_str(), parent && parent->alive() ? parent->gtk_window() : nullptr, GTK_FILE_CHOOSER_ACTION_SAVE,
        "_Save", "_Cancel"));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native.get());
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_create_folders(chooser, TRUE);
    std::string err = configure_save_dialog(chooser, options);
    if (!err.empty()) {
      c.responder->reject("invalid args `options` for command save: " + err);
      return;
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native.get()), TRUE);
    auto* d = new SaveDialog{std::move(native), c.responder};
    g_signal_connect(d->native.get(), "response", G_CALLBACK(on_save_response), d);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(d->native.get()));
  });
}

void add_process_operations(PluginRouter& router, GtkApp& app) {
  router.add("plugin:process|restart", [&app](PluginCall& c) {
    // Answered before the restart is posted, because an answer reaches the page only while its
    // window is alive.
    c.responder->resolve(nullptr);
    app.post_to_main([&app] { app.restart_after_windows_close(); });
  });
}

void restart_process(const std::vector<std::string>& argv) {
  if (argv.empty()) return;
  g_autofree gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
  // After an update has replaced the program's file, the link names the old
  // file with " (deleted)" after it; the new program is at the same path.
  constexpr std::string_view deleted = " (deleted)";
  if (exe) {
    // "/opt/lq (deleted)" is cut in place to "/opt/lq". The strict size comparison means a path is
    // never cut down to nothing.
    std::string_view path(exe);
    if (path.size() > deleted.size() && path.substr(path.size() - deleted.size()) == deleted)
      exe[path.size() - deleted.size()] = '\0';
  }
  std::vector<gchar*> args;
  if (exe) args.push_back(exe);  // the file to run, then the command line from its argv[0]
  for (const auto& a : argv) args.push_back(const_cast<gchar*>(a.c_str()));
  args.push_back(nullptr);
  g_autoptr(GError) err = nullptr;
  // With the executable known, the first entry is the file to run and the next becomes its
  // argv[0]. Without it, argv[0] itself is looked up in PATH.
  if (!g_spawn_async(nullptr, args.data(), nullptr,
                     exe ? G_SPAWN_FILE_AND_ARGV_ZERO : G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &err))
    lq::log_line("could not restart: " + glib_error_text(err));
}

}  // namespace lq::fw::gtk
