#pragma once
// Bringing back a page whose web process died.
//
// A page may die for a reason that comes back at once: a document it
// restores that takes its process down, a system that kills it for memory.
// Reloading it straight away would then go on for ever, a new process every
// second or two. So each stop is answered later than the one before, and
// after kPlainReloads stops in a row the page is loaded asking first: it
// says it stopped and offers to go on without restoring the documents that
// were open (page_stopped_url). A stop more than kQuietBeforeNewRun after the
// one before starts the count again.
#include <chrono>
#include <string>

namespace lq::fw {

class PageRestarts {
 public:
  using Clock = std::chrono::steady_clock;

  // How many stops in a row are answered by loading the page as it was.
  static constexpr int kPlainReloads = 2;
  static constexpr std::chrono::milliseconds kFirstDelay{500};
  static constexpr std::chrono::milliseconds kLongestDelay{30000};
  static constexpr std::chrono::seconds kQuietBeforeNewRun{60};

  struct Next {
    std::chrono::milliseconds delay;  // wait this long before loading the page again
    bool ask_first = false;           // load it with page_stopped_url
    int stops = 0;                    // stops in the current run, this one included
  };

  // The page's process died at `now`: when and how to bring it back.
  Next page_stopped(Clock::time_point now);

 private:
  int stops_ = 0;
  Clock::time_point last_stop_{};
};

// The address of `page_url` (an address of the app scheme, maybe with a
// query) loaded to say that it stopped `stops` times in a row.
std::string page_stopped_url(const std::string& page_url, int stops);

}  // namespace lq::fw
