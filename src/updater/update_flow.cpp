/*
 * Turns a version text and a list of endpoints into an offered update, and an offered update into
 * bytes whose signature has been checked. Both paths run through fetch, which feeds the answer to
 * a BoundedReceiver that holds it in memory under a size limit. The receiver is used for one
 * request only, since its status, refusal and body are not reset. The manifest check and the
 * download differ in the limit, in the events, and in what follows a failure: the check moves to
 * the next endpoint, the download ends.
 */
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
    // An announced length over the limit stops the transfer before a byte of the body is stored. A
    // length that is absent or too low is caught by the running count in data().
    if (length && *length > limit_) {
      refusal_ = too_large(std::to_string(*length) + " > " + std::to_string(limit_) + " bytes");
      return false;
    }
    if (events_ && events_->started) events_->started(length);
    return true;
  }

  bool data(std::string_view bytes) override {
    if (status_ < 200 || status_ >= 300) return true;
    // The subtraction cannot wrap, because body_ never grows past limit_. With a limit of 10 and 8
    // bytes held, a piece of 3 is more than the 2 left and is refused whole, while a piece of 2
    // still fits.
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

// Runs one GET; fails when the answer is unusable.
UpdateStatus fetch(HttpClient& http, const std::string& url, BoundedReceiver& receiver) {
  if (!is_https_url(url)) return UpdateError{"refused to fetch an address that is not https: " + url};
  UpdateStatus got = http.get(url, receiver);
  // The receiver's own refusal goes before the result of the request, so that the message names
  // the size limit and not merely a stopped transfer.
  if (!receiver.refusal().empty()) return UpdateError{receiver.refusal()};
  return got;
}

}  // namespace

UpdateResult<std::optional<AvailableUpdate>> check_for_update(HttpClient& http, const UpdaterSettings& settings, const std::string& current_version) {
  auto current = parse_semantic_version(current_version);
  if (!current) return UpdateError{"the program's version \"" + current_version + "\" is not a valid version"};
  if (settings.endpoints.empty()) return UpdateError{"no update endpoint is configured"};
  const std::string target = target_os() + "-" + target_arch();
  std::string last_error;
  for (const std::string& endpoint : settings.endpoints) {
    BoundedReceiver receiver(kMaxManifestBytes, nullptr);  // a manifest: no events
    if (auto fetched = fetch(http, fill_endpoint(endpoint, current_version), receiver); !fetched) {
      last_error = fetched.error().message;
      continue;
    }
    // 204 is a full answer, "nothing to offer", so later endpoints are not asked.
    if (receiver.status() == 204) return std::optional<AvailableUpdate>();
    if (receiver.status() != 200) {
      last_error = "the update server answered with status " + std::to_string(receiver.status());
      continue;
    }
    auto manifest = parse_release_manifest(receiver.body(), target);
    // A manifest that was delivered but cannot be used ends the search. Only a failed fetch or an
    // unexpected status moves on to the next endpoint.
    if (!manifest) return manifest.error();
    // Equal versions count as nothing new, so the same release is not offered again after it is
    // installed.
    if (compare_versions(manifest->version, *current) <= 0) return std::optional<AvailableUpdate>();
    return std::optional<AvailableUpdate>(AvailableUpdate{std::move(*manifest), current_version});
  }
  return UpdateError{"could not fetch the release manifest: " + last_error};
}

UpdateResult<std::string> download_verified(HttpClient& http, const UpdaterSettings& settings,
                                            const PlatformRelease& release, const DownloadEvents& events) {
  // Key and signature are read first: a release that cannot be checked is
  // not downloaded at all.
  auto key = parse_minisign_public_key(settings.pubkey);
  if (!key) return UpdateError{"the update key is unusable: " + key.error().message};
  auto signature = parse_minisign_signature(release.signature);
  if (!signature) return signature.error();

  // The size in the manifest can only lower the limit: a stated 10 MiB gives 10 MiB, a stated 2
  // GiB still gives 512 MiB.
  BoundedReceiver receiver(release.size ? std::min(*release.size, kMaxDownloadBytes) : kMaxDownloadBytes, &events);

  if (auto fetched = fetch(http, release.url, receiver); !fetched)
    return UpdateError{"the download failed: " + fetched.error().message};
  if (receiver.status() != 200)
    return UpdateError{"the download failed: the server answered with status " + std::to_string(receiver.status())};
  // This reports the end of the transfer, before the signature is checked, so a failure can still
  // follow it.
  if (events.finished) events.finished();
  if (auto verified = verify_minisign(receiver.body(), *signature, *key); !verified) return verified.error();
  // body() gives a reference, so without the move the whole download would be copied.
  return std::move(receiver.body());
}

}  // namespace lq::updater
