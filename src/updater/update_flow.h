#pragma once
// The updater's work, free of any platform: ask the endpoint for the release
// manifest, compare versions, download the release within its size limit,
// verify its minisign signature, and hand only verified bytes to the installer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "updater/http_client.h"
#include "updater/minisign.h"
#include "updater/release_manifest.h"
#include "updater/update_error.h"
#include "updater/updater_settings.h"

namespace lq::updater {

// The largest manifest read, and the largest download when the manifest
// states no size.
inline constexpr uint64_t kMaxManifestBytes = 1u << 20;
inline constexpr uint64_t kMaxDownloadBytes = 512ull << 20;

struct AvailableUpdate {
  ReleaseManifest manifest;
  std::string current_version;
};

// Fetches the manifest from each endpoint in turn (the first that answers
// decides) and offers its release when it is newer than `current_version`;
// nullopt when there is nothing newer.
UpdateResult<std::optional<AvailableUpdate>> check_for_update(HttpClient& http, const UpdaterSettings& settings, const std::string& current_version);

// What a download reports: its announced length (when known), each piece
// received, and the end of the transfer.
struct DownloadEvents {
  std::function<void(std::optional<uint64_t> content_length)> started;
  std::function<void(uint64_t chunk_length)> progress;
  std::function<void()> finished;
};

// Downloads the release and verifies its signature with the key of
// `settings`. Gives the verified bytes, or fails with why nothing may be installed: a
// transfer failure, an answer other than 200, more bytes than the manifest
// states (or kMaxDownloadBytes), a signature that does not parse or verify.
UpdateResult<std::string> download_verified(HttpClient& http, const UpdaterSettings& settings,
                                            const PlatformRelease& release, const DownloadEvents& events);

// Puts verified bytes in the program's place.
class ProgramInstaller {
 public:
  virtual ~ProgramInstaller() = default;
  virtual UpdateStatus install(std::string_view verified_bytes) = 0;
};

}  // namespace lq::updater
