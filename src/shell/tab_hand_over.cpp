/*
 * Settles the move of one tab exactly once, whichever of taken() and failed() comes first. Success
 * calls the sender's accept callback; failure calls refuse while the source window is open, and
 * otherwise offers the seed to the other editor windows in turn until one emit succeeds.
 */
#include "shell/tab_hand_over.h"

#include "base/log_line.h"
#include "shell/window_placement.h"

namespace lq::shell {

TabHandOver::TabHandOver(fw::App& app, std::string source, std::string target, TabSeedPayload seed,
                         std::function<void()> accept, std::function<void(AppError)> refuse)
    : app_(app),
      source_(std::move(source)),
      target_(std::move(target)),
      seed_(std::move(seed)),
      accept_(std::move(accept)),
      refuse_(std::move(refuse)) {}

void TabHandOver::taken() {
  // The exchange returns the old value, so only the first caller sees false, even when a reply and
  // a window's destruction race on two threads.
  if (settled_.exchange(true)) return;
  accept_();
}

void TabHandOver::failed(AppError why) {
  if (settled_.exchange(true)) return;
  if (app_.window(source_)) return refuse_(why);
  // Nobody is waiting for the tab any more: another editor window takes it in.
  const Json payload = incoming_tab_payload(seed_);
  for (const auto& w : app_.windows()) {
    // The target is passed over because it is the window that just failed to take the tab.
    if (!w || !is_editor_window_label(w->label()) || w->label() == target_) continue;
    if (app_.emit_to(w->label(), "tab-incoming", payload)) {
      lq::log_line("the tab \"" + seed_.title + "\" went to window " + w->label() + ": the window " + target_ +
                   " never took it and " + source_ + " is closed");
      return;
    }
  }
  lq::log_line("the tab \"" + seed_.title + "\" could not be handed back: no editor window is open");
}

void fail_hand_over_with_window(fw::Window& window, const std::weak_ptr<TabHandOver>& hand_over) {
  window.on_event([hand_over](const fw::WindowEvent& ev) {
    if (ev.kind != fw::WindowEventKind::Destroyed) return;
    // The window's handler holds only a weak pointer, so it does not keep the seed alive; after
    // taken(), failed() returns at once.
    if (auto h = hand_over.lock()) h->failed(AppError::NotFound);
  });
}

}  // namespace lq::shell
