#pragma once
// Where the updater looks for releases and the key every download must be
// signed with. Both are settings of the build (release_settings.cpp); the
// end-to-end build takes its own (e2e_settings.cpp).
#include <string>
#include <vector>

namespace lq::updater {

struct UpdaterSettings {
  // Addresses of the release manifest, tried in order; "{{target}}",
  // "{{arch}}", "{{current_version}}" and "{{bundle_type}}" are filled in.
  std::vector<std::string> endpoints;
  // The Base64 of the two-line minisign public-key text.
  std::string pubkey;
  // A certificate file trusted instead of the system's store. Only the
  // end-to-end build sets it; the program always uses the system's store.
  std::string test_ca_file;
};

// The settings this program was built with.
UpdaterSettings program_updater_settings();

// This machine's target names: the system ("linux") and the processor
// ("x86_64", "aarch64", ...); a manifest lists releases under "<os>-<arch>".
std::string target_os();
std::string target_arch();

// An endpoint with its placeholders filled in (plain and percent-encoded).
std::string fill_endpoint(const std::string& endpoint, const std::string& current_version);

}  // namespace lq::updater
