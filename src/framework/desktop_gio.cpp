#include "framework/desktop.h"

#include <gio/gio.h>

#include "base/glib_error.h"

namespace lq::fw {
namespace {

// file:// address of a path (a relative path is taken from the current folder).
std::string file_uri(const std::string& path) {
  // An empty path stands for the current folder. The returned string is a copy, made before
  // g_autofree releases `uri`.
  g_autoptr(GFile) f = g_file_new_for_path(path.empty() ? "." : path.c_str());
  g_autofree gchar* uri = g_file_get_uri(f);
  return uri ? uri : "";
}

}  // namespace

std::string open_with_default_program(const std::string& path) {
  std::string uri = file_uri(path);
  if (uri.empty()) return "no address for " + path;
  g_autoptr(GError) err = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &err)) return {};
  return glib_error_text(err);
}

std::string show_in_file_manager(const std::string& path, bool select_item) {
  std::string uri = file_uri(path);
  if (uri.empty()) return "no address for " + path;
  g_autoptr(GError) err = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err);
  if (!bus) return glib_error_text(err);
  // The "^as" format reads a null-terminated array, so the trailing nullptr is required.
  const gchar* uris[] = {uri.c_str(), nullptr};
  // Blocks the calling thread for up to 5000 ms until the file manager replies.
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      select_item ? "ShowItems" : "ShowFolders", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &err);
  if (!reply) return glib_error_text(err);
  return {};
}

}  // namespace lq::fw
