#pragma once
// Release versions in the semantic-versioning form (1.2.3, 1.2.3-beta.1,
// 1.2.3+build): parsing and the order between two versions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lq::updater {

struct SemanticVersion {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  // Dot-separated pre-release identifiers ("beta", "1"); empty for a release.
  std::vector<std::string> pre_release;
  // Build metadata, kept as written; it never takes part in the order.
  std::string build;
};

// Parses "MAJOR.MINOR.PATCH[-PRE][+BUILD]", an optional leading "v" allowed.
// nullopt for anything else: missing or extra parts, leading zeros, empty
// identifiers, characters outside [0-9A-Za-z-], numbers too large.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

// <0, 0 or >0 as `a` is older than, equal to or newer than `b` (pre-releases
// before their release, build metadata ignored).
int compare_versions(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace lq::updater
