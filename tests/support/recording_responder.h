#pragma once
// A responder for tests: keeps the first answer and lets the test wait for it.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "framework/invoke.h"

namespace lq::testing {

class RecordingResponder : public fw::Responder {
 public:
  struct Answer {
    bool ok = false;
    Json value;
  };

  void resolve(Json value) override { set(true, std::move(value)); }
  void reject(Json error) override { set(false, std::move(error)); }

  // The answer, waiting up to `timeout` for it.
  std::optional<Answer> wait(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lk(mu_);
    cv_.wait_for(lk, timeout, [&] { return answer_.has_value(); });
    return answer_;
  }
  std::optional<Answer> peek() {
    std::lock_guard lk(mu_);
    return answer_;
  }
  int answers() {
    std::lock_guard lk(mu_);
    return count_;
  }

 private:
  void set(bool ok, Json v) {
    {
      std::lock_guard lk(mu_);
      ++count_;
      if (answer_) return;
      answer_ = Answer{ok, std::move(v)};
    }
    cv_.notify_all();
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::optional<Answer> answer_;
  int count_ = 0;
};

}  // namespace lq::testing
