#pragma once
// One tab on its way from one editor window to another. The host holds a copy
// of its seed until the receiving page has it, so the tab is never lost: when
// the receiving window goes or its page cannot take the tab, the send fails and
// the sending page puts the tab back; when the sending window is gone too, the
// tab goes to another open editor window.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "base/app_error.h"
#include "framework/app.h"
#include "shell/tab_seed.h"

namespace lq::shell {

class TabHandOver {
 public:
  // `refuse` answers the sender's call with a failure; it runs only when the
  // sending window is still open.
  TabHandOver(fw::App& app, std::string source, std::string target, TabSeedPayload seed,
              std::function<void()> accept, std::function<void(AppError)> refuse);

  const TabSeedPayload& seed() const { return seed_; }
  // The receiving page has the tab: the send succeeds. Only the first of
  // taken() and failed() counts.
  void taken();
  // The receiving window went (NotFound) or its page could not take the tab (Unknown).
  void failed(AppError why);

 private:
  fw::App& app_;
  std::string source_;
  std::string target_;
  TabSeedPayload seed_;
  std::function<void()> accept_;
  std::function<void(AppError)> refuse_;
  std::atomic<bool> settled_{false};
};

// Fails `hand_over` when the window `window` is destroyed before it settles.
void fail_hand_over_with_window(fw::Window& window, const std::weak_ptr<TabHandOver>& hand_over);

}  // namespace lq::shell
