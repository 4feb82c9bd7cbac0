#pragma once
// The release manifest an update endpoint answers:
// {"version", "notes"?, "pub_date"?, "platforms": {<target>: {"url", "signature", "size"?}}}.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include "updater/semantic_version.h"
#include "updater/update_error.h"

namespace lq::updater {

// One platform's download: an https address, the Base64 minisign signature,
// and optionally its exact size in bytes (downloads beyond it are refused).
struct PlatformRelease {
  std::string url;
  std::string signature;
  std::optional<uint64_t> size;
};

struct ReleaseManifest {
  std::string version_text;  // as the manifest spells it
  SemanticVersion version;
  std::string notes;
  std::string pub_date;
  PlatformRelease platform;  // the entry for the target asked for
};

// Reads a manifest's text and picks the entry of `target` (for example
// "linux-x86_64"). Refuses text that is not a JSON object, a version that is
// not a semantic version, a missing platform entry, an address that is not
// https, a missing or empty signature and a size that is not a whole number.
UpdateResult<ReleaseManifest> parse_release_manifest(std::string_view text, const std::string& target);

// Whether `url` is an absolute https address with a host.
bool is_https_url(std::string_view url);

}  // namespace lq::updater
