/*
 * Gathers the four values of the install ping and keeps the random identifier in a JSON store.
 * install_ping_info finds the store's path, reuses the saved identifier or makes one, then adds
 * the app's version, the fixed platform "linux" and the system version from os-release or the
 * kernel. Its one error return is for the path; a failed save or an unreadable system version has
 * a fallback instead.
 */
#include "stores/install_identity.h"

#include <glib.h>
#include <sys/utsname.h>

#include <fstream>
#include <iterator>

#include "base/log_line.h"
#include "stores/json_store.h"
#include "stores/record_reading.h"
#include "stores/store_paths.h"

namespace lq::stores {

namespace {

std::optional<std::string> read_text_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Undoes the shell-style quoting os-release allows: "..." with backslash
// escapes, '...' taken literally, or a bare word.
std::string unquote_os_release_value(std::string_view v) {
  if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') return std::string(v.substr(1, v.size() - 2));
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
    std::string out;
    v = v.substr(1, v.size() - 2);
    for (size_t i = 0; i < v.size(); ++i) {
      // Drops the backslash and keeps the character after it, so \" becomes a plain double quote;
      // a backslash in last place stays.
      if (v[i] == '\\' && i + 1 < v.size()) ++i;
      out.push_back(v[i]);
    }
    return out;
  }
  return std::string(v);
}

}  // namespace

Json install_ping_info_to_json(const InstallPingInfo& info) {
  Json j = Json::object();
  j["id"] = info.id;
  j["version"] = info.version;
  j["platform"] = info.platform;
  j["osVersion"] = info.osVersion;
  return j;
}

std::optional<std::string> InstallIdStore::read(const Json& v, std::string& error) {
  std::string id;
  if (!read_string_value(v, id, error)) return std::nullopt;
  return id;
}

std::string new_install_id() {
  // The returned string is built from id before g_autofree releases the GLib buffer.
  g_autofree gchar* id = g_uuid_string_random();
  return id;
}

std::string load_or_create_install_id(const std::filesystem::path& path) {
  std::string stored = load_store<InstallIdStore>(path);
  // Empty covers a missing file, a damaged one that load_store has just set aside, and a stored
  // empty string.
  if (!stored.empty()) return stored;
  std::string id = new_install_id();
  Status saved = save_store<InstallIdStore>(path, id);
  if (!saved)
    log_line("failed to persist install id; analytics may over-count this install: " +
             std::string(app_error_message(saved.error())));
  return id;
}

std::string os_release_pretty_name(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // On a last line without a line break, end is text.size(), so pos passes the end and the loop
    // stops.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    constexpr std::string_view kKey = "PRETTY_NAME=";
    // The key has to open the line, and the first match wins even when its value is empty.
    if (line.substr(0, kKey.size()) == kKey) return unquote_os_release_value(line.substr(kKey.size()));
  }
  return {};
}

std::string os_version_text() {
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    if (auto text = read_text_file(file)) {
      std::string name = os_release_pretty_name(*text);
      if (!name.empty() && g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) return name;
      // The second file is tried only when the first cannot be opened; one that opens but gives no
      // usable name leads straight to the kernel release.
      break;
    }
  }
  struct utsname u {};
  if (uname(&u) == 0 && u.release[0] != '\0' && g_utf8_validate(u.release, -1, nullptr)) return u.release;
  return "Unknown";
}

Result<InstallPingInfo> install_ping_info(fw::App& app) {
  auto path = install_info_path(app);
  if (!path) return path.error();
  InstallPingInfo info;
  info.id = load_or_create_install_id(*path);
  info.version = app.version();
  info.platform = "linux";
  info.osVersion = os_version_text();
  return info;
}

}  // namespace lq::stores
