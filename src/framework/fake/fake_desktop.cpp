// The fake backend's desktop: records what would have been opened or shown,
// and keeps file dialogs open until the test answers them.
#include "framework/fake/fake_app.h"

namespace lq::fw::fake {

// The call is recorded before the failure text is returned, so a failing call shows up in
// desktop_calls() too. The text stays set and answers later calls as well, until set_open_failure
// replaces it.
std::string FakeApp::open_path(const std::string& path) {
  std::lock_guard lk(mu_);
  desktop_calls_.push_back({"open", path});
  return open_failure_;
}

std::string FakeApp::file_manager_show(const std::string& path, bool select_item) {
  std::lock_guard lk(mu_);
  desktop_calls_.push_back({select_item ? "select" : "show", path});
  return file_manager_failure_;
}

std::vector<FakeApp::DesktopCall> FakeApp::desktop_calls() const {
  std::lock_guard lk(mu_);
  return desktop_calls_;
}

void FakeApp::set_open_failure(std::string error) {
  std::lock_guard lk(mu_);
  open_failure_ = std::move(error);
}

void FakeApp::set_file_manager_failure(std::string error) {
  std::lock_guard lk(mu_);
  file_manager_failure_ = std::move(error);
}

// Only stores the request; `done` runs later, from answer_dialog.
void FakeApp::show_file_dialog(const std::string& window_label, FileDialogRequest request, FileDialogDone done) {
  std::lock_guard lk(mu_);
  dialogs_.push_back({ShownDialog{window_label, std::move(request)}, std::move(done)});
}

std::vector<FakeApp::ShownDialog> FakeApp::open_dialogs() const {
  std::lock_guard lk(mu_);
  std::vector<ShownDialog> out;
  for (const auto& d : dialogs_) out.push_back(d.first);
  return out;
}

// The index counts as in open_dialogs(). Answering 0 of three moves the former 1 and 2 down to 0
// and 1.
bool FakeApp::answer_dialog(size_t index, std::optional<std::string> path) {
  FileDialogDone done;
  {
    std::lock_guard lk(mu_);
    if (index >= dialogs_.size()) return false;
    done = std::move(dialogs_[index].second);
    dialogs_.erase(dialogs_.begin() + long(index));
  }
  // Called after mu_ is released: the callback may show another dialog, which locks the same
  // non-recursive mutex.
  done(std::move(path));
  return true;
}

}  // namespace lq::fw::fake
