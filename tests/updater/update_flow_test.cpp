/*
 * Runs the update check and the signed download against a fake HTTP client that looks up its
 * answers by URL. A fixture signs one payload with a generated key and builds the settings and the
 * manifest or release around it, so each test starts from a consistent set and spoils one part.
 * Answers must be in the fake before the function under test is called. Both functions return a
 * result that holds either a value or an error, and the failure tables match a fragment of the
 * error message.
 */
#include "updater/update_flow.h"

#include <gtest/gtest.h>

#include "updater/fake_http.h"
#include "updater/minisign_signer.h"

namespace {

using namespace lq::updater;
using lq::test::FakeAnswer;
using lq::test::FakeHttp;
using lq::test::MinisignSigner;

const std::string kEndpoint = "https://updates.example.org/updates/{{target}}.json";
const std::string kDownload = "https://updates.example.org/lq-1.0.0";

struct UpdateFlow : ::testing::Test {
  // Must stay ahead of settings: members are initialized in declaration order, and settings takes
  // its public key from this signer.
  MinisignSigner signer;
  FakeHttp http;
  UpdaterSettings settings{{kEndpoint}, signer.public_key_setting(), {}};
  // The address the check will ask for when the running version is 0.9.8. Tests file their
  // manifest answers under it, so it has to be filled with the same version they pass to
  // check_for_update.
  std::string manifest_url = fill_endpoint(kEndpoint, "0.9.8");
  // 5011 bytes: 5000 filler characters and an 11-character tail. The size cases below are set
  // relative to this length.
  std::string update = std::string(5000, 'u') + "new program";

  std::string manifest(const std::string& version, const std::string& extra = "") {
    return R"({"version":")" + version + R"(","notes":"N","platforms":{")" + target_os() + "-" + target_arch() +
           R"(":{"url":")" + kDownload + R"(","signature":")" + signer.signature_setting(update) + "\"" + extra + "}}}";
  }
  // Leaving out the size gives a release that states none, so its signature alone ties it to the
  // content.
  PlatformRelease release(std::optional<uint64_t> size = std::nullopt) {
    return PlatformRelease{kDownload, signer.signature_setting(update), size};
  }
};

TEST_F(UpdateFlow, FillsTheEndpointsPlaceholders) {
  EXPECT_EQ(manifest_url, "https://updates.example.org/updates/linux.json");
  // Braces written as %7B and %7D are recognized as placeholders too, and the substituted version
  // is itself escaped: the space in "1.0.0-rc 1" arrives as %20.
  EXPECT_EQ(fill_endpoint("https://h/{{target}}/{{arch}}/%7B%7Bcurrent_version%7D%7D?b={{bundle_type}}", "1.0.0-rc 1"),
            "https://h/linux/" + target_arch() + "/1.0.0-rc%201?b=bin");
}

// Versions are compared by precedence, not as text: 0.9.8-rc.1 is a pre-release and so sorts below
// the running 0.9.8. The result has two layers: the outer one says whether the check worked, the
// inner one whether there is something to offer.
TEST_F(UpdateFlow, OffersOnlyANewerRelease) {
  struct Case {
    std::string version;
    bool offered;
  } cases[] = {{"1.0.0", true}, {"0.9.9", true}, {"0.9.8", false}, {"0.9.8-rc.1", false}, {"0.9.7", false}};
  for (const auto& c : cases) {
    http.answers[manifest_url] = FakeAnswer{200, manifest(c.version)};
    auto r = check_for_update(http, settings, "0.9.8");
    if (c.offered) {
      ASSERT_TRUE(r && *r) << c.version;
      EXPECT_EQ((*r)->manifest.version_text, c.version);
      EXPECT_EQ((*r)->manifest.notes, "N");
    } else {
      EXPECT_TRUE(r && !*r) << c.version;
    }
  }
  // Status 204 is a successful check with nothing to offer, not an error, even though the body
  // holds no manifest.
  http.answers[manifest_url] = FakeAnswer{204, ""};
  auto none = check_for_update(http, settings, "0.9.8");
  EXPECT_TRUE(none && !*none);
}

// The oversized manifest is one byte over the limit and consists of blanks. It must be refused for
// its size rather than as bad JSON, so the limit has to act before parsing. Version "1.0" fails
// because it has two numeric parts instead of three.
TEST_F(UpdateFlow, ACheckThatCannotBeTrustedFails) {
  struct Case {
    const char* name;
    UpdaterSettings settings;
    FakeAnswer answer;
    const char* expected;
  } cases[] = {
      {"plain http endpoint", {{"http://updates.example.org/updates/{{target}}.json"}, "", {}}, {},
       "not https"},
      {"unreachable", settings, {200, "", {}, "Could not resolve host"}, "Could not resolve host"},
      {"server error", settings, {500, "oops"}, "status 500"},
      {"not JSON", settings, {200, "<html>"}, "not a JSON object"},
      {"malformed version", settings, {200, manifest("1.0")}, "not a valid version"},
      {"manifest too large", settings, {200, std::string(kMaxManifestBytes + 1, ' ')}, "manifest is larger than allowed"},
      {"no endpoint", {{}, "", {}}, {}, "no update endpoint"},
  };
  for (const auto& c : cases) {
    http.answers[manifest_url] = c.answer;
    // The plain http address serves a good, newer manifest, so a check that accepted this scheme
    // would succeed and trip the assertion below.
    http.answers["http://updates.example.org/updates/linux.json"] = FakeAnswer{200, manifest("1.0.0")};
    // Cleared for each case so that the scheme test at the end of the loop looks at this case's
    // requests alone.
    http.requests.clear();
    auto r = check_for_update(http, c.settings, "0.9.8");
    ASSERT_FALSE(r) << c.name;
    EXPECT_NE(r.error().message.find(c.expected), std::string::npos) << c.name << ": " << r.error().message;
    for (const auto& url : http.requests) EXPECT_EQ(url.rfind("https://", 0), 0u) << c.name << " fetched " << url;
  }
}

TEST_F(UpdateFlow, DownloadsAndVerifiesReportingProgress) {
  http.answers[kDownload] = FakeAnswer{200, update};
  std::optional<uint64_t> started;
  uint64_t received = 0;
  int finished = 0;
  DownloadEvents events{[&](std::optional<uint64_t> n) { started = n; }, [&](uint64_t n) { received += n; },
                        [&] { ++finished; }};
  for (auto size : {std::optional<uint64_t>(), std::optional<uint64_t>(update.size())}) {
    // Reset for each pass because the callback adds up chunk sizes; finished is left running and
    // must reach 2, one call per download.
    received = 0;
    auto bytes = download_verified(http, settings, release(size), events);
    ASSERT_TRUE(bytes) << bytes.error().message;
    EXPECT_EQ(*bytes, update);
    EXPECT_EQ(started, update.size());
    EXPECT_EQ(received, update.size());
  }
  EXPECT_EQ(finished, 2);
}

TEST_F(UpdateFlow, RefusesADownloadThatIsNotTheSignedRelease) {
  MinisignSigner other;
  std::string tampered = update;
  // Flips the lowest bit of the last byte, turning 'm' into 'l'. The length stays 5011, so the
  // signature has to catch the change, not a size comparison.
  tampered.back() ^= 1;
  struct Case {
    const char* name;
    FakeAnswer answer;
    // The third field of an answer sets the announced length, with -1 for none. Against a stated
    // size of 100 and no announcement, the limit must be applied to the bytes received; an
    // announcement of 1 << 30 is refused although the real body would fit exactly.
    PlatformRelease release;
    std::string pubkey;
    const char* expected;
  } cases[] = {
      {"tampered", {200, tampered}, release(), settings.pubkey, "does not match its content"},
      {"signed with another key", {200, update}, {kDownload, other.signature_setting(update), {}}, settings.pubkey,
       "another key"},
      {"larger than stated, announced", {200, update}, release(update.size() - 1), settings.pubkey, "larger than"},
      {"larger than stated, not announced", {200, update, -1}, release(100), settings.pubkey, "larger than"},
      {"announced larger than stated", {200, update, 1 << 30}, release(update.size()), settings.pubkey, "larger than"},
      {"missing", {404, "not here"}, release(), settings.pubkey, "status 404"},
      {"unreadable signature", {200, update}, {kDownload, "bm90IGEgc2lnbmF0dXJl", {}}, settings.pubkey,
       "signature is incomplete"},
      {"plain http", {200, update}, {"http://updates.example.org/lq", release().signature, {}}, settings.pubkey,
       "not https"},
      {"no key configured", {200, update}, release(), "", "update key is unusable"},
  };
  for (const auto& c : cases) {
    http.answers[kDownload] = c.answer;
    // Holds the genuine bytes, and the case carries their valid signature, which leaves the scheme
    // as the reason for refusal.
    http.answers["http://updates.example.org/lq"] = FakeAnswer{200, update};
    UpdaterSettings s = settings;
    s.pubkey = c.pubkey;
    auto bytes = download_verified(http, s, c.release, {});
    ASSERT_FALSE(bytes) << c.name;
    EXPECT_NE(bytes.error().message.find(c.expected), std::string::npos) << c.name << ": " << bytes.error().message;
  }
}

}  // namespace
