#pragma once
// What the install ping sends: a random identifier kept for one user's
// application data folder, the program's version, the platform and the
// operating system's version.
#include <filesystem>
#include <string>
#include <string_view>

#include "base/app_error.h"
#include "framework/app.h"
#include "base/json.h"
#include "base/json_text.h"

namespace lq::stores {

struct InstallPingInfo {
  std::string id;
  std::string version;
  std::string platform;
  std::string osVersion;
};

// {"id", "version", "platform", "osVersion"} in that order.
Json install_ping_info_to_json(const InstallPingInfo& info);

// "install.json": the identifier as one JSON string; default the empty text.
struct InstallIdStore {
  using Record = std::string;
  static constexpr DuplicateKeys duplicates = DuplicateKeys::Reject;
  static Record fallback() { return {}; }
  static std::optional<Record> read(const Json& v, std::string& error);
  static Json write(const Record& r) { return Json(r); }
};

// A new random version-4 UUID: 36 lower-case characters in groups of 8-4-4-4-12.
std::string new_install_id();

// The stored identifier when it is not empty (used as it is); otherwise a new
// one, saved (a failed save is logged and the new one used all the same).
std::string load_or_create_install_id(const std::filesystem::path& path);

// The operating system's version: PRETTY_NAME of os-release, else the
// kernel release; "Unknown" when neither can be read.
std::string os_version_text();
// The PRETTY_NAME value of an os-release text, unquoted; empty when absent.
std::string os_release_pretty_name(std::string_view text);

// The command: "Unknown" only when the application data folder is unknown.
Result<InstallPingInfo> install_ping_info(fw::App& app);

}  // namespace lq::stores
