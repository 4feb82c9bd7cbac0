/*
 * Counts page stops that follow each other closely and turns the count into a growing delay and,
 * past kPlainReloads, a request to ask first.
 */
#include "framework/page_restarts.h"

#include <algorithm>

namespace lq::fw {

PageRestarts::Next PageRestarts::page_stopped(Clock::time_point now) {
  if (stops_ == 0 || now - last_stop_ > kQuietBeforeNewRun) stops_ = 0;
  last_stop_ = now;
  ++stops_;
  // 0.5 s, 1 s, 2 s, … up to the longest delay.
  std::chrono::milliseconds delay = kFirstDelay;
  // The third stop doubles 500 ms twice to 2 s; the seventh reaches 32 s, which the min below cuts
  // to 30 s.
  for (int i = 1; i < stops_ && delay < kLongestDelay; ++i) delay *= 2;
  return Next{std::min(delay, kLongestDelay), stops_ > kPlainReloads, stops_};
}

std::string page_stopped_url(const std::string& page_url, int stops) {
  // A query must come before any fragment, so the fragment is dropped.
  std::string base = page_url.substr(0, page_url.find('#'));
  // An earlier stop's mark is replaced, not repeated.
  if (auto mark = base.find("pageStopped="); mark != std::string::npos && mark > 0 &&
                                             (base[mark - 1] == '?' || base[mark - 1] == '&')) {
    auto end = base.find('&', mark);
    base.erase(mark - 1, end == std::string::npos ? std::string::npos : end - (mark - 1));
  }
  return base + (base.find('?') == std::string::npos ? "?" : "&") + "pageStopped=" + std::to_string(stops);
}

}  // namespace lq::fw
