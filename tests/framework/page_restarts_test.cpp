/*
 * Checks how long to wait before reloading a page that stopped and when to ask before restoring
 * it. One object takes a series of stops at times the test makes up, so nothing sleeps and each
 * answer depends on the steps before. The address that tells the page its count is built by a
 * separate function without that state.
 */
#include "framework/page_restarts.h"

#include <gtest/gtest.h>

namespace lq::fw {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(PageRestarts, EachStopInARowWaitsLongerAndThePageAsksBeforeRestoringAfterTwo) {
  PageRestarts restarts;
  PageRestarts::Clock::time_point t{seconds(1000)};
  struct Step {
    milliseconds after_previous;  // when this stop comes
    milliseconds delay;
    bool ask_first;
    int stops;
  };
  // The wait doubles from 500 ms: 4000 at stop 4, 16000 at stop 6, then 30000 instead of 32000.
  // The gap is taken from the previous stop, not from the first of the run: 59000 ms continues the
  // run, though it is then 72 seconds old.
  for (const Step& s : {
           Step{milliseconds(0), milliseconds(500), false, 1},
           Step{milliseconds(2000), milliseconds(1000), false, 2},
           Step{milliseconds(2000), milliseconds(2000), true, 3},
           // Restored again on request, and stopped again: still asking, later.
           Step{milliseconds(9000), milliseconds(4000), true, 4},
           Step{milliseconds(59000), milliseconds(8000), true, 5},
           Step{milliseconds(1000), milliseconds(16000), true, 6},
           Step{milliseconds(1000), milliseconds(30000), true, 7},
           Step{milliseconds(1000), milliseconds(30000), true, 8},
           // A minute and more of quiet: a new run, a plain quick reload.
           Step{milliseconds(61000), milliseconds(500), false, 1},
           Step{milliseconds(100), milliseconds(1000), false, 2},
       }) {
    t += s.after_previous;
    PageRestarts::Next next = restarts.page_stopped(t);
    EXPECT_EQ(next.delay, s.delay) << "stop " << s.stops;
    EXPECT_EQ(next.ask_first, s.ask_first) << "stop " << s.stops;
    EXPECT_EQ(next.stops, s.stops);
  }
}

TEST(PageRestarts, ThePageIsToldHowOftenItStopped) {
  struct Case {
    const char* url;
    int stops;
    const char* expected;
  };
  // An earlier count is replaced, not repeated, and a fragment is dropped.
  for (const Case& c : {
           Case{"lq://localhost/index.html", 3, "lq://localhost/index.html?pageStopped=3"},
           Case{"lq://localhost/index.html?pageStopped=3", 4, "lq://localhost/index.html?pageStopped=4"},
           Case{"lq://localhost/settings.html?section=About", 3,
                "lq://localhost/settings.html?section=About&pageStopped=3"},
           Case{"lq://localhost/settings.html?section=About&pageStopped=3", 5,
                "lq://localhost/settings.html?section=About&pageStopped=5"},
           Case{"lq://localhost/index.html#top", 3, "lq://localhost/index.html?pageStopped=3"},
       }) {
    EXPECT_EQ(page_stopped_url(c.url, c.stops), c.expected) << c.url;
  }
}

}  // namespace
}  // namespace lq::fw
