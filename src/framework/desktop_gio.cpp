#include "framework/desktop.h"

#include <gio/gio.h>

namespace lq::fw {
namespace {

std::string take_error(GError* err) {
  std::string msg = err && err->message ? err->message : "unknown error";
  if (err) g_error_free(err);
  return msg.empty() ? "unknown error" : msg;
}

// file:// address of a path (a relative path is taken from the current folder).
std::string file_uri(const std::string& path) {
  GFile* f = g_file_new_for_path(path.empty() ? "." : path.c_str());
  gchar* uri = g_file_get_uri(f);
  std::string out = uri ? uri : "";
  g_free(uri);
  g_object_unref(f);
  return out;
}

}  // namespace

std::string open_with_default_program(const std::string& path) {
  std::string uri = file_uri(path);
  if (uri.empty()) return "no address for " + path;
  GError* err = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &err)) return {};
  return take_error(err);
}

std::string show_in_file_manager(const std::string& path, bool select_item) {
  std::string uri = file_uri(path);
  if (uri.empty()) return "no address for " + path;
  GError* err = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err);
  if (!bus) return take_error(err);
  const gchar* uris[] = {uri.c_str(), nullptr};
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      select_item ? "ShowItems" : "ShowFolders", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &err);
  g_object_unref(bus);
  if (!reply) return take_error(err);
  g_variant_unref(reply);
  return {};
}

}  // namespace lq::fw
