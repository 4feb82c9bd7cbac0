/*
 * Drives the updater through the plugin router, the way a window would, from a check to the
 * recorded install. A check answers with a resource id, and later commands pass that id back to
 * download, install or release the same update. The fixture swaps in a fake HTTP client, an
 * installer that keeps the bytes in memory and a background runner that works inline. The client's
 * answers and the installed list are shared with the test, which changes the first between
 * commands and inspects the second afterwards.
 */
#include "updater/updater_operations.h"

#include <gtest/gtest.h>

#include "framework/fake/fake_app.h"
#include "support/recording_responder.h"
#include "updater/fake_http.h"
#include "updater/minisign_signer.h"

namespace {

using lq::Json;
using lq::test::FakeAnswer;
using lq::test::FakeHttp;
using lq::test::MinisignSigner;
using lq::testing::RecordingResponder;
using namespace lq::updater;

const std::string kEndpoint = "https://updates.example.org/updates/{{target}}.json";
const std::string kDownload = "https://updates.example.org/lq-1.0.0";

// Records what would have been put in the program's place.
struct RecordingInstaller : ProgramInstaller {
  // Shared with the fixture because an installer is created by a factory and owned by its caller;
  // the list outlives it and can still be read after the command ends.
  std::shared_ptr<std::vector<std::string>> installed;
  UpdateStatus install(std::string_view bytes) override {
    installed->emplace_back(bytes);
    return lq::Unit{};
  }
};

struct UpdaterOperations : ::testing::Test {
  lq::fw::fake::FakeApp app;
  lq::fw::PluginRouter router{app};
  MinisignSigner signer;
  std::shared_ptr<FakeHttp> http = std::make_shared<FakeHttp>();
  std::shared_ptr<std::vector<std::string>> installed = std::make_shared<std::vector<std::string>>();
  // Large enough to span several 64 KiB progress steps, which the event count in the first test
  // depends on.
  std::string update = std::string(200000, 'u');

  void SetUp() override {
    lq::fw::WindowSpec spec;
    spec.label = "main";
    spec.title = "LumenQuill";
    spec.width = 800;
    spec.height = 600;
    // The label matches the one call() sends with each request, and progress events are expected
    // to be addressed to it.
    app.build_window(spec);
    UpdaterServices s;
    s.settings = UpdaterSettings{{kEndpoint}, signer.public_key_setting(), {}};
    s.current_version = "0.9.8";
    // The fake client is shared, so the test can change its answers.
    struct Shared : lq::updater::HttpClient {
      std::shared_ptr<FakeHttp> http;
      UpdateStatus get(const std::string& url, HttpReceiver& r) override { return http->get(url, r); }
    };
    // The factory hands over a new client each time, but each one forwards to the same fake, so an
    // answer replaced later also reaches clients made afterwards.
    s.make_http = [h = http] {
      auto c = std::make_unique<Shared>();
      c->http = h;
      return c;
    };
    s.make_installer = [i = installed] {
      auto r = std::make_unique<RecordingInstaller>();
      r->installed = i;
      return r;
    };
    // Runs the task before returning, so a command's events and installs are already in place when
    // the test looks at them, with no thread to join.
    s.run_in_background = [](std::function<void()> task) { task(); };
    add_updater_operations(router, std::move(s));
    publish(update);
  }

  // Replaces the manifest answer with one whose signature covers the given bytes. It does not set
  // the download answer, so a test can serve different bytes under a signature made for the real
  // ones.
  void publish(const std::string& bytes, const std::string& version = "1.0.0") {
    http->answers[fill_endpoint(kEndpoint, "0.9.8")] = FakeAnswer{
        200, Json{{"version", version},
                  {"notes", "Better"},
                  {"platforms",
                   {{target_os() + "-" + target_arch(), {{"url", kDownload}, {"signature", signer.signature_setting(bytes)}}}}}}
                 .dump()};
  }

  RecordingResponder::Answer call(const std::string& cmd, const Json& args = Json::object()) {
    auto r = std::make_shared<RecordingResponder>();
    router.route(lq::fw::InvokeRequest{cmd, args.dump(), "main", r});
    auto answer = r->wait();
    EXPECT_TRUE(answer) << cmd;
    // A missing answer is recorded as a failure, and a default one is returned so that the caller
    // has something to read.
    return answer.value_or(RecordingResponder::Answer{});
  }
};

TEST_F(UpdaterOperations, ChecksDownloadsVerifiesAndInstalls) {
  auto check = call("plugin:updater|check");
  ASSERT_TRUE(check.ok) << check.value;
  EXPECT_EQ(check.value["version"], "1.0.0");
  EXPECT_EQ(check.value["currentVersion"], "0.9.8");
  EXPECT_EQ(check.value["body"], "Better");
  // Identifies the found update in later commands, which therefore need neither its URL nor its
  // signature.
  int64_t rid = check.value["rid"];

  http->answers[kDownload] = FakeAnswer{200, update};
  auto done = call("plugin:updater|download_and_install", {{"rid", rid}, {"onEvent", "updater-progress"}});
  ASSERT_TRUE(done.ok) << done.value;
  ASSERT_EQ(installed->size(), 1u);
  EXPECT_EQ(installed->front(), update);

  // The window hears the start, progress adding up to the whole, and the end.
  uint64_t received = 0;
  std::vector<std::string> kinds;
  // Each event must carry the name passed as onEvent and go to the window that made the request.
  for (const auto& e : app.events()) {
    ASSERT_EQ(e.event, "updater-progress");
    EXPECT_EQ(e.to, "main");
    kinds.push_back(e.payload["event"]);
    if (kinds.back() == "Started") {
      EXPECT_EQ(e.payload["data"]["contentLength"], update.size());
    }
    if (kinds.back() == "Progress") received += e.payload["data"]["chunkLength"].get<uint64_t>();
  }
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.front(), "Started");
  EXPECT_EQ(kinds.back(), "Finished");
  EXPECT_EQ(received, update.size());
  // For 200000 bytes the integer division gives 3, so at most 6 events: start, end and four
  // progress reports, three full 64 KiB steps and a remainder of 3392 bytes.
  EXPECT_LE(kinds.size(), 2 + update.size() / (64 * 1024) + 1);  // gathered, not one per piece
}

TEST_F(UpdaterOperations, NothingIsInstalledFromAnUpdateThatFailsItsChecks) {
  int64_t rid = call("plugin:updater|check").value["rid"];
  std::string tampered = update;
  tampered[100] = 'x';
  // The manifest states no size, so the body with one extra byte has to be refused by its
  // signature. After each failed download, a separate install must fail as well, since no verified
  // bytes were kept for it.
  for (const FakeAnswer& answer : {FakeAnswer{200, tampered}, FakeAnswer{500, "error"}, FakeAnswer{200, update + "+"}}) {
    http->answers[kDownload] = answer;
    EXPECT_FALSE(call("plugin:updater|download_and_install", {{"rid", rid}}).ok);
    EXPECT_FALSE(call("plugin:updater|download", {{"rid", rid}}).ok);
    EXPECT_FALSE(call("plugin:updater|install", {{"rid", rid}}).ok);
  }
  EXPECT_TRUE(installed->empty());

  // Downloaded and verified first, installed on request.
  http->answers[kDownload] = FakeAnswer{200, update};
  // The same id still works after the failures above, so a failed attempt does not use up the
  // update. Downloading alone leaves the installed list empty until install is called.
  EXPECT_TRUE(call("plugin:updater|download", {{"rid", rid}}).ok);
  EXPECT_TRUE(installed->empty());
  EXPECT_TRUE(call("plugin:updater|install", {{"rid", rid}}).ok);
  EXPECT_EQ(installed->size(), 1u);
}

TEST_F(UpdaterOperations, AnswersChecksAndReleasedUpdates) {
  // Offers the version already running, so the check succeeds with a null value instead of an id.
  publish(update, "0.9.8");
  auto none = call("plugin:updater|check");
  EXPECT_TRUE(none.ok);
  EXPECT_TRUE(none.value.is_null());

  http->answers[fill_endpoint(kEndpoint, "0.9.8")] = FakeAnswer{200, "not json"};
  auto failed = call("plugin:updater|check");
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, "the release manifest is not a JSON object");

  publish(update);
  int64_t rid = call("plugin:updater|check").value["rid"];
  // Closing goes through the general resources command, so the id belongs to the router's shared
  // resource handling. Once closed, it is refused with a message asking for a new check.
  EXPECT_TRUE(call("plugin:resources|close", {{"rid", rid}}).ok);
  auto gone = call("plugin:updater|download_and_install", {{"rid", rid}});
  EXPECT_FALSE(gone.ok);
  EXPECT_EQ(gone.value, "the update is no longer available; check for updates again");
  EXPECT_FALSE(call("plugin:updater|download_and_install", {{"rid", "1"}}).ok);
  EXPECT_FALSE(call("plugin:updater|download_and_install", {{"rid", rid}, {"onEvent", 5}}).ok);
  EXPECT_TRUE(installed->empty());
}

}  // namespace
