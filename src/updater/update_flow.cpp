#include "updater/update_flow.h"

#include <utility>

namespace lq::updater {
namespace {

// Collects an answer into memory up to a limit, reporting as it goes.
class BoundedReceiver : public HttpReceiver {
 public:
  // Without `events` the answer is a manifest; with them, a download.
  BoundedReceiver(uint64_t limit, const DownloadEvents* events) : limit_(limit), events_(events) {}

  bool start(long status, std::optional<uint64_t> length) override {
    status_ = status;
    if (status < 200 || status >= 300) return true;  // the body of an error answer is read and dropped
    if (length && *length > limit_) {
      refusal_ = too_large(std::to_string(*length) + " > " + std::to_string(limit_) + " bytes");
      return false;
    }
    if (events_ && events_->started) events_->started(length);
    return true;
  }

  bool data(std::string_view bytes) override {
    if (status_ < 200 || status_ >= 300) return true;
    if (bytes.size() > limit_ - body_.size()) {
      refusal_ = too_large("more than " + std::to_string(limit_) + " bytes");
      return false;
    }
    body_.append(bytes);
    if (events_ && events_->progress) events_->progress(bytes.size());
    return true;
  }

  long status() const { return status_; }
  const std::string& refusal() const { return refusal_; }
  std::string& body() { return body_; }

 private:
  std::string too_large(const std::string& figures) const {
    return std::string(events_ ? "the download is larger than the release manifest states"
                               : "the release manifest is larger than allowed") +
           " (" + figures + ")";
  }

  uint64_t limit_;
  const DownloadEvents* events_;
  long status_ = 0;
  std::string refusal_;
  std::string body_;
};

// Runs one GET; the failure text when the answer is unusable.
std::optional<std::string> fetch(HttpClient& http, const std::string& url, BoundedReceiver& receiver) {
  if (!is_https_url(url)) return "refused to fetch an address that is not https: " + url;
  std::string err = http.get(url, receiver);
  if (!receiver.refusal().empty()) return receiver.refusal();
  if (!err.empty()) return err;
  return std::nullopt;
}

}  // namespace

CheckResult check_for_update(HttpClient& http, const UpdaterSettings& settings, const std::string& current_version) {
  auto current = parse_semantic_version(current_version);
  if (!current) return UpdateFailure{"the program's version \"" + current_version + "\" is not a valid version"};
  if (settings.endpoints.empty()) return UpdateFailure{"no update endpoint is configured"};
  const std::string target = target_os() + "-" + target_arch();
  std::string last_error;
  for (const std::string& endpoint : settings.endpoints) {
    BoundedReceiver receiver(kMaxManifestBytes, nullptr);  // a manifest: no events
    if (auto err = fetch(http, fill_endpoint(endpoint, current_version), receiver)) {
      last_error = *err;
      continue;
    }
    if (receiver.status() == 204) return NoUpdate{};
    if (receiver.status() != 200) {
      last_error = "the update server answered with status " + std::to_string(receiver.status());
      continue;
    }
    auto manifest = parse_release_manifest(receiver.body(), target);
    if (auto* bad = std::get_if<ManifestError>(&manifest)) return UpdateFailure{bad->message};
    auto& release = std::get<ReleaseManifest>(manifest);
    if (compare_versions(release.version, *current) <= 0) return NoUpdate{};
    return AvailableUpdate{std::move(release), current_version};
  }
  return UpdateFailure{"could not fetch the release manifest: " + last_error};
}

std::variant<std::string, UpdateFailure> download_verified(HttpClient& http, const UpdaterSettings& settings,
                                                           const PlatformRelease& release, const DownloadEvents& events) {
  // Key and signature are read first: a release that cannot be checked is
  // not downloaded at all.
  auto key = parse_minisign_public_key(settings.pubkey);
  if (auto* bad = std::get_if<MinisignError>(&key)) return UpdateFailure{"the update key is unusable: " + bad->message};
  auto signature = parse_minisign_signature(release.signature);
  if (auto* bad = std::get_if<MinisignError>(&signature)) return UpdateFailure{bad->message};

  BoundedReceiver receiver(release.size ? std::min(*release.size, kMaxDownloadBytes) : kMaxDownloadBytes, &events);

  if (auto err = fetch(http, release.url, receiver)) return UpdateFailure{"the download failed: " + *err};
  if (receiver.status() != 200)
    return UpdateFailure{"the download failed: the server answered with status " + std::to_string(receiver.status())};
  if (events.finished) events.finished();
  std::string problem = verify_minisign(receiver.body(), std::get<MinisignSignature>(signature),
                                        std::get<MinisignPublicKey>(key));
  if (!problem.empty()) return UpdateFailure{problem};
  return std::move(receiver.body());
}

}  // namespace lq::updater
