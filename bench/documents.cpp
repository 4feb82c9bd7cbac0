// Document throughput through the command dispatch: read_document and
// write_document of 1, 10 and 25 MiB files in each encoding, next to the
// work alone (read_document_file) and the durable save alone (write_atomic).
// Prints MB/s (10^6 bytes per second of wall time, median of several runs).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/atomic_writer.h"
#include "documents/encodings.h"
#include "documents/read_document.h"
#include "framework/fake/fake_app.h"
#include "shell/dispatch.h"
#include "shell/managed_states.h"
#include "support/recording_responder.h"

namespace {

using Clock = std::chrono::steady_clock;
using lq::Encoding;
using lq::Json;

// An odd count makes the median one real run.
constexpr int kRuns = 5;

// A Markdown paragraph with some text outside ASCII (accents, a dash, an
// emoji), repeated to size.
const std::string kParagraph =
    "## Notes on the harbour\r\n\r\nThe quiet town woke slowly under a pale sky \xE2\x80\x94 fishermen carried "
    "their nets, the caf\xC3\xA9 opened its shutters, and *nobody* could remember a calmer morning. "
    "See [the map](./map.png) and `code` \xF0\x9F\x8C\x8A.\r\n\r\n- item one\r\n- item two\r\n\r\n";

// Builds text whose encoded file comes close to file_bytes without exceeding it. Encoding the
// empty text shows what an encoding adds once per file; that is taken off both the paragraph's
// size and the budget. If it added 2 bytes and a paragraph took 700, 1 MiB would give (1048576 -
// 2) / 700 = 1497 paragraphs and a file of 1047902 bytes. file_bytes must be at least the fixed
// part.
std::string text_for(size_t file_bytes, Encoding e) {
  size_t mark = lq::encode_document("", e).size();
  size_t per = lq::encode_document(kParagraph, e).size() - mark;
  size_t count = (file_bytes - mark) / per;
  std::string text;
  text.reserve(kParagraph.size() * count);
  for (size_t i = 0; i < count; ++i) text += kParagraph;
  return text;
}

// Takes a copy, so the caller's order survives the sort. The list must not be empty; five runs
// give index 2.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Calls fn kRuns times and gives the median, so fn must be repeatable: a write creates its file on
// the first run and replaces it on the later ones.
template <class Fn>
double time_ms(Fn&& fn) {
  std::vector<double> runs;
  for (int i = 0; i < kRuns; ++i) {
    auto t0 = Clock::now();
    fn();
    runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return median(runs);
}

// Sends one command and blocks until its answer arrives, for two minutes at most. An error or a
// missing answer ends the program, so a failed command never passes for a fast one.
Json call(lq::fw::App& app, const std::string& cmd, const std::string& args_json) {
  auto r = std::make_shared<lq::testing::RecordingResponder>();
  lq::shell::dispatch_invoke(app, lq::fw::InvokeRequest{cmd, args_json, "main", r});
  auto answer = r->wait(std::chrono::minutes(2));
  if (!answer || !answer->ok) {
    std::fprintf(stderr, "%s failed: %s\n", cmd.c_str(), answer ? answer->value.dump().c_str() : "no answer");
    std::exit(1);
  }
  return std::move(answer->value);
}

// For example, 1048576 bytes in 10 ms are 1.048576 MB in 0.01 s, about 104.9 MB/s.
double mbps(size_t bytes, double ms) { return bytes / 1e6 / (ms / 1000.0); }

}  // namespace

int main() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "lq-bench-docs-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the final name can be copied only after this
  // call.
  if (!mkdtemp(tmpl.data())) return 1;
  const std::string dir = tmpl;

  // Never deleted, so the app's destructor does not run before the process ends.
  auto& app = *new lq::fw::fake::FakeApp();
  lq::shell::manage_states(app);

  // The folder is printed because the figures depend on the device that holds it.
  std::printf("documents: %s (median of %d runs; MB = 10^6 bytes)\n", dir.c_str(), kRuns);
  std::printf("%-10s %-6s %10s | %-22s | %-22s | %-22s\n", "encoding", "size", "file bytes", "read_document (cmd)",
              "read work alone", "write_document (cmd)");
  const size_t sizes[] = {1u << 20, 10u << 20, 25u << 20};
  for (int e = 0; e < 4; ++e) {
    // The loop relies on the encodings having the values 0 to 3.
    auto enc = static_cast<Encoding>(e);
    for (size_t size : sizes) {
      std::string text = text_for(size, enc);
      std::string path = dir + "/doc-" + std::to_string(e) + "-" + std::to_string(size >> 20) + ".md";
      Json args = {{"path", path}, {"content", text}, {"encoding", lq::encoding_json(enc)}};
      // Arguments are turned into JSON text once, outside the timed calls, so building them is not
      // part of the command's time.
      const std::string write_args = args.dump();
      const std::string read_args = Json{{"path", path}}.dump();

      // Writing has to come first: it creates the file that the size query and both reads use.
      double write_ms = time_ms([&] { call(app, "write_document", write_args); });
      size_t bytes = std::filesystem::file_size(path);
      double read_ms = time_ms([&] { call(app, "read_document", read_args); });
      // The same read without dispatch; the difference from read_ms is what the command path adds.
      double work_ms = time_ms([&] {
        auto r = lq::read_document_file(path);
        if (!r) std::exit(1);
      });
      std::printf("%-10s %3zu MiB %10zu | %7.1f ms %7.0f MB/s | %7.1f ms %7.0f MB/s | %7.1f ms %7.0f MB/s\n",
                  std::string(lq::encoding_name(enc)).c_str(), size >> 20, bytes, read_ms, mbps(bytes, read_ms),
                  work_ms, mbps(bytes, work_ms), write_ms, mbps(bytes, write_ms));
      std::filesystem::remove(path);
    }
  }

  std::printf("\ndurable save alone (write_atomic: temp file, fsync, rename, folder fsync)\n");
  for (size_t size : sizes) {
    std::string bytes(size, 'x');
    std::string path = dir + "/atomic.md";
    // All sizes share one path, so apart from the very first run each save replaces an existing
    // file.
    double ms = time_ms([&] {
      if (!lq::write_atomic(path, bytes)) std::exit(1);
    });
    std::printf("%3zu MiB  %7.1f ms %7.0f MB/s\n", size >> 20, ms, mbps(size, ms));
  }
  std::filesystem::remove_all(dir);
  return 0;
}
