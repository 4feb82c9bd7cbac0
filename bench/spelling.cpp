// Spell-check throughput through the command dispatch: words per second of
// spell_check for English prose and for mostly misspelled text, and the time
// per spell_suggestions call. Runs against the display-free framework with a
// temporary application data folder, so only the built-in English is used.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/fake/fake_app.h"
#include "shell/dispatch.h"
#include "shell/managed_states.h"
#include "support/recording_responder.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* kProse =
    "The quiet harbour town woke slowly under a pale grey sky. Fishermen carried their nets down to the "
    "water while the baker opened his shutters and the smell of fresh bread drifted along the narrow "
    "streets. Children ran past the old church, laughing at the gulls that circled above the market "
    "square. Nobody in the town could remember a morning so calm, and yet everyone felt that something "
    "was about to change. By noon a stranger had arrived on the coastal road, carrying a leather bag and "
    "a folded map. He asked the innkeeper for a room facing the sea and paid for a whole week in advance. "
    "In the evening he walked along the pier, stopping now and then to write in a small notebook. The "
    "people watched him from their windows and wondered what he was looking for. Some said he was a "
    "writer searching for a quiet place to finish his novel; others believed he had come to buy the "
    "abandoned lighthouse at the end of the bay. When the storm came three days later, it was the "
    "stranger who noticed the boat in trouble and who raised the alarm before anyone else had seen it. "
    "After that night the town no longer thought of him as a stranger, and he stayed for many years.";

// Cuts the text at each character that is neither a letter nor an apostrophe, so "novel; others"
// gives "novel" and "others". Runs of separators yield no empty words.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    // isalpha is undefined for negative values other than EOF, which a plain char may hold; hence
    // the cast.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'') {
      cur.push_back(c);
    } else if (!cur.empty()) {
      out.push_back(cur);
      cur.clear();
    }
  }
  // A word that ends the text has no separator after it to push it out.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// The same words with two neighbouring letters swapped and one letter
// doubled, so nearly all are misspelled.
std::vector<std::string> garble(std::vector<std::string> words, unsigned seed) {
  // The generator's sequence is fixed by the standard, so one seed gives the same garbled words on
  // each run and results stay comparable.
  std::mt19937 rng(seed);
  for (auto& w : words) {
    // A word this short has no neighbours to swap, and the modulo below would divide by zero for a
    // single letter. "a" becomes "aqz".
    if (w.size() < 2) {
      w += "qz";
      continue;
    }
    // i stops at size - 2, which keeps i + 1 inside the word. With i = 1 and then j = 2, "town"
    // becomes "twon" and then "twoon".
    size_t i = rng() % (w.size() - 1);
    std::swap(w[i], w[i + 1]);
    size_t j = rng() % w.size();
    // Doubling still changes the word when the swap hit two equal letters and did nothing.
    w.insert(j, 1, w[j]);
  }
  return words;
}

// A command's answer; when ok is false, value holds the error.
struct Call {
  bool ok;
  lq::Json value;
};

// Runs one command and waits for its answer. An unknown command or two minutes of silence ends the
// program, but an error answer is returned, so callers must look at ok themselves.
Call invoke(lq::fw::App& app, const std::string& cmd, const lq::Json& args) {
  auto responder = std::make_shared<lq::testing::RecordingResponder>();
  lq::fw::InvokeRequest req{cmd, args.dump(), "main", responder};
  if (!lq::shell::dispatch_invoke(app, std::move(req))) {
    std::fprintf(stderr, "command %s not found\n", cmd.c_str());
    std::exit(1);
  }
  auto answer = responder->wait(std::chrono::seconds(120));
  if (!answer) {
    std::fprintf(stderr, "command %s did not answer\n", cmd.c_str());
    std::exit(1);
  }
  return {answer->ok, answer->value};
}

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Checks `words` in batches of `batch` until `total` words were checked.
void bench_check(lq::fw::App& app, const char* label, const std::vector<std::string>& words, size_t batch,
                 size_t total) {
  std::vector<std::string> chunk;
  size_t done = 0, misspelled = 0, k = 0;
  // The measured time covers filling each batch and serialising it as well as the check itself.
  auto t0 = Clock::now();
  // The total is tested only between batches, so up to batch - 1 extra words may be checked.
  // 200000 words in batches of 1000 take exactly 200 calls.
  while (done < total) {
    chunk.clear();
    // k runs on across batches, so each one starts where the last stopped and wraps at the end of
    // the list, which must not be empty.
    for (size_t i = 0; i < batch; ++i) chunk.push_back(words[k++ % words.size()]);
    auto r = invoke(app, "spell_check", {{"words", chunk}});
    if (!r.ok) {
      std::fprintf(stderr, "spell_check failed: %s\n", r.value.dump().c_str());
      std::exit(1);
    }
    // The size of the reply is taken as the number of words reported, and the percentage below
    // rests on it.
    misspelled += r.value.size();
    done += chunk.size();
  }
  double s = seconds_since(t0);
  std::printf("spell_check %-28s %9.0f words/s  (%zu words in batches of %zu, %.1f%% reported, %.2f s)\n", label,
              done / s, done, batch, 100.0 * misspelled / done, s);
}

}  // namespace

int main() {
  // An array rather than a pointer to a literal, because mkdtemp writes the final name into it.
  char tmpl[] = "/tmp/lq-spell-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  std::filesystem::path dir = tmpl;

  lq::fw::fake::FakeApp app;
  // Set before the states are set up and before any command runs, so they work with the temporary
  // folder from the start.
  app.set_app_data_dir(dir / "data");
  lq::shell::manage_states(app);

  auto t0 = Clock::now();
  // Timed on its own and ahead of the checks, so that this set-up is kept out of their words per
  // second.
  auto first = invoke(app, "set_spell_language", {{"tag", "en_US"}});
  std::printf("set_spell_language en_US (build of the built-in dictionary): %.1f ms -> %s\n",
              seconds_since(t0) * 1000, first.value.dump().c_str());

  auto prose = words_of(kProse);
  auto wrong = garble(prose, 7);
  bench_check(app, "English prose", prose, 1000, 200000);
  // The same prose in smaller batches: 1000 calls for 50000 words, which shows how much each call
  // costs beyond the checking.
  bench_check(app, "English prose (batches of 50)", prose, 50, 50000);
  bench_check(app, "mostly misspelled", wrong, 1000, 200000);

  // Common misspellings, then five garbled words from the prose above, such as "strnager" for
  // "stranger".
  const std::vector<std::string> samples = {"recieve", "teh",       "definately", "seperate",  "occured",
                                            "wierd",   "goverment", "enviroment", "tommorow",  "begining",
                                            "harbuor", "fishremen", "strnager",   "lighthuose", "notebok"};
  std::vector<double> times;
  // Three rounds over 15 words give 45 timings, so the median below is times[22].
  for (int round = 0; round < 3; ++round)
    for (const auto& w : samples) {
      auto t = Clock::now();
      auto r = invoke(app, "spell_suggestions", {{"word", w}});
      if (!r.ok) return 1;
      times.push_back(seconds_since(t) * 1000);
    }
  // Sorted order serves both the median, read by index, and the maximum, read from the back.
  std::sort(times.begin(), times.end());
  double sum = 0;
  for (double t : times) sum += t;
  std::printf("spell_suggestions: %.1f ms mean, %.1f ms median, %.1f ms max over %zu calls\n", sum / times.size(),
              times[times.size() / 2], times.back(), times.size());

  std::filesystem::remove_all(dir);
  return 0;
}
