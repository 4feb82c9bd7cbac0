/*
 * Keeps windows, monitors, events and main-thread work in memory, so host logic can run without a
 * display. The app owns the list of open windows; each window guards its own state with its own
 * mutex and calls back into the app for monitors and for its removal. Handlers, sinks, receipts
 * and posted tasks run with no lock of these classes held, so they may call back in. Posted work
 * waits in a queue until run_pending or wait_and_run takes it out.
 */
#include "framework/fake/fake_app.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lq::fw::fake {

// ---- FakeWindow ----

FakeWindow::FakeWindow(FakeApp& app, WindowSpec spec) : app_(app), spec_(std::move(spec)) {
  // One size serves as both outer and inner size. The position is taken from the spec only when x
  // and y are both given.
  outer_ = {static_cast<uint32_t>(spec_.width), static_cast<uint32_t>(spec_.height)};
  // The fake has no scale of its own at build time: logical = physical.
  if (spec_.x && spec_.y) pos_ = {static_cast<int32_t>(*spec_.x), static_cast<int32_t>(*spec_.y)};
  focused_ = spec_.focus;
  visible_ = spec_.visible;
}

// Takes no lock itself; the methods here call it with mu_ already held.
bool FakeWindow::alive() const { return !destroyed_; }

std::optional<PhysicalPosition> FakeWindow::outer_position() {
  std::lock_guard lk(mu_);
  if (!alive() || failures_.position) return std::nullopt;
  return pos_;
}

std::optional<PhysicalSize> FakeWindow::outer_size() {
  std::lock_guard lk(mu_);
  if (!alive() || failures_.size) return std::nullopt;
  return outer_;
}

std::optional<PhysicalSize> FakeWindow::inner_size() { return outer_size(); }

std::optional<Monitor> FakeWindow::current_monitor() {
  PhysicalPosition pos;
  PhysicalSize size;
  {
    std::lock_guard lk(mu_);
    if (!alive() || failures_.monitor) return std::nullopt;
    pos = pos_;
    size = outer_;
  }
  // The window's lock is released by now, because available_monitors takes the app's mutex and the
  // two are not to be held together.
  auto monitors = app_.available_monitors();
  if (!monitors) return std::nullopt;
  // The monitor holding the window's centre.
  int64_t cx = int64_t(pos.x) + size.width / 2, cy = int64_t(pos.y) + size.height / 2;
  // Right and bottom edges are exclusive. A window at x 1820 and 200 wide has its centre at 1920,
  // which is outside a monitor spanning 0 to 1920 but inside a neighbour starting at 1920. A
  // centre on no monitor gives nullopt.
  for (const auto& m : *monitors) {
    if (cx >= m.position.x && cx < int64_t(m.position.x) + m.size.width && cy >= m.position.y &&
        cy < int64_t(m.position.y) + m.size.height)
      return m;
  }
  return std::nullopt;
}

std::optional<double> FakeWindow::scale_factor() {
  std::lock_guard lk(mu_);
  if (!alive() || failures_.scale) return std::nullopt;
  return own_scale_;
}

bool FakeWindow::set_position(PhysicalPosition p) {
  std::lock_guard lk(mu_);
  if (!alive() || failures_.set_position) return false;
  pos_ = p;
  return true;
}

bool FakeWindow::set_inner_size(PhysicalSize s) {
  std::lock_guard lk(mu_);
  if (!alive() || failures_.set_size) return false;
  outer_ = s;
  return true;
}

bool FakeWindow::center() {
  PhysicalPosition pos;
  PhysicalSize size;
  {
    std::lock_guard lk(mu_);
    if (!alive() || failures_.center) return false;
    pos = pos_;
    size = outer_;
  }
  // Uses the nearest monitor rather than the one holding the centre, so a window lying off every
  // screen can still be brought back.
  auto m = app_.nearest_monitor(pos, size);
  if (!m) return false;
  std::lock_guard lk(mu_);
  // Signed 64-bit arithmetic keeps an oversized window from wrapping round. In a work area 1920
  // wide at 0, a width of 800 gives x = 560 and a width of 2000 gives x = -40.
  pos_.x = static_cast<int32_t>(int64_t(m->work_position.x) + (int64_t(m->work_size.width) - size.width) / 2);
  pos_.y = static_cast<int32_t>(int64_t(m->work_position.y) + (int64_t(m->work_size.height) - size.height) / 2);
  return true;
}

bool FakeWindow::set_focus() {
  std::lock_guard lk(mu_);
  if (!alive() || failures_.focus) return false;
  focused_ = true;
  return true;
}

// Unlike set_focus, this ignores the failure switches and can also take the focus away; it fires
// no event.
void FakeWindow::set_focused(bool focused) {
  std::lock_guard lk(mu_);
  focused_ = focused;
}

bool FakeWindow::set_theme(std::optional<NativeTheme> theme) {
  std::lock_guard lk(mu_);
  if (!alive()) return false;
  theme_ = theme;
  return true;
}

bool FakeWindow::set_fullscreen(bool on) {
  std::lock_guard lk(mu_);
  if (!alive()) return false;
  fullscreen_ = on;
  return true;
}

std::optional<bool> FakeWindow::is_fullscreen() {
  std::lock_guard lk(mu_);
  if (!alive()) return std::nullopt;
  return fullscreen_;
}

bool FakeWindow::set_ignore_cursor_events(bool ignore) {
  std::lock_guard lk(mu_);
  if (!alive()) return false;
  ignore_cursor_ = ignore;
  return true;
}

bool FakeWindow::set_title(const std::string& title) {
  std::lock_guard lk(mu_);
  if (!alive()) return false;
  spec_.title = title;
  return true;
}

std::optional<std::string> FakeWindow::title() {
  std::lock_guard lk(mu_);
  if (!alive()) return std::nullopt;
  return spec_.title;
}

bool FakeWindow::start_dragging() {
  std::lock_guard lk(mu_);
  return alive();
}

bool FakeWindow::show() {
  std::lock_guard lk(mu_);
  if (!alive()) return false;
  visible_ = true;
  return true;
}

bool FakeWindow::hide() {
  std::lock_guard lk(mu_);
  if (!alive()) return false;
  visible_ = false;
  return true;
}

std::optional<bool> FakeWindow::is_focused() {
  std::lock_guard lk(mu_);
  if (!alive() || failures_.is_focused) return std::nullopt;
  return focused_;
}

bool FakeWindow::remove_menu() {
  std::lock_guard lk(mu_);
  if (!alive()) return false;
  has_menu_ = false;
  return true;
}

bool FakeWindow::has_menu() const {
  std::lock_guard lk(mu_);
  return has_menu_;
}

// Counts the request and tells the handlers, but leaves the window open; only destroy() removes
// it.
bool FakeWindow::close() {
  {
    std::lock_guard lk(mu_);
    if (!alive() || failures_.close) return false;
    ++close_requests_;
  }
  fire(WindowEvent(WindowEventKind::CloseRequested));
  return true;
}

bool FakeWindow::destroy() {
  {
    std::lock_guard lk(mu_);
    if (!alive() || failures_.destroy) return false;
    // Set under the lock, so a second or concurrent call returns false and Destroyed is fired only
    // once.
    destroyed_ = true;
  }
  // Removed before the event, so a handler that lists the windows no longer finds this one. The
  // app's list drops its pointer here while the lines below still use the object, so the caller
  // must hold a WindowPtr of its own throughout.
  app_.remove_window(spec_.label);
  fire(WindowEvent(WindowEventKind::Destroyed));
  // Receipts still held for this label can no longer be taken by the page, so they are answered
  // with false.
  app_.answer_receipts(spec_.label, false);
  return true;
}

void FakeWindow::on_event(WindowEventHandler handler) {
  std::lock_guard lk(mu_);
  handlers_.push_back(std::move(handler));
}

bool FakeWindow::destroyed() const {
  std::lock_guard lk(mu_);
  return destroyed_;
}

void FakeWindow::set_geometry(PhysicalPosition pos, PhysicalSize outer) {
  std::lock_guard lk(mu_);
  pos_ = pos;
  outer_ = outer;
}

// With nullopt, scale_factor() reports an unreadable scale even though the window is alive.
void FakeWindow::set_own_scale(std::optional<double> scale) {
  std::lock_guard lk(mu_);
  own_scale_ = scale;
}

std::optional<NativeTheme> FakeWindow::theme() const {
  std::lock_guard lk(mu_);
  return theme_;
}

bool FakeWindow::focused() const {
  std::lock_guard lk(mu_);
  return focused_;
}

bool FakeWindow::visible() const {
  std::lock_guard lk(mu_);
  return visible_;
}

bool FakeWindow::ignores_cursor() const {
  std::lock_guard lk(mu_);
  return ignore_cursor_;
}

int FakeWindow::close_requests() const {
  std::lock_guard lk(mu_);
  return close_requests_;
}

// Works on a copy of the handlers, so one added while an event is being delivered is first called
// for the next event.
void FakeWindow::fire(const WindowEvent& ev) {
  std::vector<WindowEventHandler> handlers;
  {
    std::lock_guard lk(mu_);
    handlers = handlers_;
  }
  for (auto& h : handlers) h(ev);
}

// ---- FakeApp ----

FakeApp::FakeApp() : main_thread_(std::this_thread::get_id()) {
  // The work area is 40 pixels shorter than the screen, so code that mixes up the two gets
  // different numbers.
  monitors_ = std::vector<Monitor>{{"fake-0", {0, 0}, {1920, 1080}, {0, 0}, {1920, 1040}, 1.0}};
  // An empty variable counts as unset. With neither one usable, app_data_dir_ stays empty and
  // app_data_dir() returns nullopt.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    app_data_dir_ = std::filesystem::path(xdg) / kAppIdentifier;
  else if (const char* home = std::getenv("HOME"); home && *home)
    app_data_dir_ = std::filesystem::path(home) / ".config" / kAppIdentifier;
}

std::vector<WindowPtr> FakeApp::windows() {
  std::lock_guard lk(mu_);
  return {windows_.begin(), windows_.end()};
}

WindowPtr FakeApp::window(const std::string& label) { return fake_window(label); }

std::shared_ptr<FakeWindow> FakeApp::fake_window(const std::string& label) {
  std::lock_guard lk(mu_);
  for (auto& w : windows_)
    if (w->label() == label) return w;
  return nullptr;
}

BuildResult FakeApp::build_window(const WindowSpec& spec) {
  // Held to the end, so two threads cannot both pass the duplicate check with the same label. A
  // configured build failure wins over that check.
  std::lock_guard lk(mu_);
  if (build_failure_) return {nullptr, *build_failure_};
  for (auto& w : windows_)
    if (w->label() == spec.label) return {nullptr, "a window with the label `" + spec.label + "` already exists"};
  auto w = std::make_shared<FakeWindow>(*this, spec);
  windows_.push_back(w);
  return {w, {}};
}

std::optional<std::vector<Monitor>> FakeApp::available_monitors() {
  std::lock_guard lk(mu_);
  return monitors_;
}

bool FakeApp::emit_all(const std::string& event, const Json& payload) {
  std::function<void(const RecordedEvent&)> sink;
  // Recorded once under the label "*", however many windows are open, even none.
  RecordedEvent rec{event, "*", payload};
  {
    std::lock_guard lk(mu_);
    events_.push_back(rec);
    sink = sink_;
  }
  if (sink) sink(rec);
  return true;
}

bool FakeApp::emit_to(const std::string& label, const std::string& event, const Json& payload) {
  std::function<void(const RecordedEvent&)> sink;
  RecordedEvent rec{event, label, payload};
  {
    std::lock_guard lk(mu_);
    // An unknown label returns false with nothing recorded and the sink not called.
    bool found = std::any_of(windows_.begin(), windows_.end(), [&](auto& w) { return w->label() == label; });
    if (!found) return false;
    events_.push_back(rec);
    sink = sink_;
  }
  if (sink) sink(rec);
  return true;
}

bool FakeApp::emit_to_with_receipt(const std::string& label, const std::string& event, const Json& payload,
                                   EventReceipt receipt) {
  // The event is recorded and the sink has run before the hold flag is read, so a sink that calls
  // hold_receipts affects this very receipt.
  if (!emit_to(label, event, payload)) return false;
  {
    std::lock_guard lk(mu_);
    if (hold_receipts_) {
      receipts_.emplace_back(label, std::move(receipt));
      return true;
    }
  }
  receipt(true);
  return true;
}

// Switching this off does not release receipts already held; they wait for answer_receipts or for
// their window's destruction.
void FakeApp::hold_receipts(bool hold) {
  std::lock_guard lk(mu_);
  hold_receipts_ = hold;
}

size_t FakeApp::answer_receipts(const std::string& label, bool taken) {
  std::vector<EventReceipt> due;
  {
    std::lock_guard lk(mu_);
    for (auto it = receipts_.begin(); it != receipts_.end();) {
      if (it->first == label) {
        // Moved out and erased under the lock, then run after it, so each receipt runs once and
        // may itself emit again.
        due.push_back(std::move(it->second));
        it = receipts_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& r : due) r(taken);
  return due.size();
}

void FakeApp::post_to_main(std::function<void()> fn) {
  {
    std::lock_guard lk(mu_);
    queue_.push_back(std::move(fn));
  }
  cv_.notify_all();
}

// The main thread is the one that constructed the app. Tasks run on whichever thread calls
// run_pending, so that should be the same one.
bool FakeApp::on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

std::optional<std::filesystem::path> FakeApp::app_data_dir() const {
  std::lock_guard lk(mu_);
  return app_data_dir_;
}

void FakeApp::set_monitors(std::optional<std::vector<Monitor>> monitors) {
  std::lock_guard lk(mu_);
  monitors_ = std::move(monitors);
}

void FakeApp::set_app_data_dir(std::optional<std::filesystem::path> dir) {
  std::lock_guard lk(mu_);
  app_data_dir_ = std::move(dir);
}

void FakeApp::set_build_failure(std::optional<std::string> error) {
  std::lock_guard lk(mu_);
  build_failure_ = std::move(error);
}

void FakeApp::set_event_sink(std::function<void(const RecordedEvent&)> sink) {
  std::lock_guard lk(mu_);
  sink_ = std::move(sink);
}

std::vector<RecordedEvent> FakeApp::events() const {
  std::lock_guard lk(mu_);
  return events_;
}

// Runs until the queue is empty, including tasks added meanwhile: one task that posts a second
// gives 2. A task that keeps posting itself would never let this return.
size_t FakeApp::run_pending() {
  size_t n = 0;
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lk(mu_);
      if (queue_.empty()) return n;
      fn = std::move(queue_.front());
      queue_.pop_front();
    }
    fn();
    ++n;
  }
}

size_t FakeApp::wait_and_run(std::chrono::milliseconds timeout) {
  {
    std::unique_lock lk(mu_);
    // The predicate is tested before waiting, so work already queued starts at once. The timeout
    // limits only the wait for a first task, not the time the tasks take.
    cv_.wait_for(lk, timeout, [&] { return !queue_.empty(); });
  }
  return run_pending();
}

void FakeApp::remove_window(const std::string& label) {
  std::lock_guard lk(mu_);
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [&](auto& w) { return w->label() == label; }),
                 windows_.end());
}

std::optional<Monitor> FakeApp::nearest_monitor(PhysicalPosition pos, PhysicalSize size) const {
  std::lock_guard lk(mu_);
  // The empty list is ruled out here, which guarantees that `best` is set when it is dereferenced
  // at the end.
  if (!monitors_ || monitors_->empty()) return std::nullopt;
  double cx = double(pos.x) + size.width / 2.0, cy = double(pos.y) + size.height / 2.0;
  const Monitor* best = nullptr;
  double best_d = 0;
  for (const auto& m : *monitors_) {
    // Distance from the centre to the monitor's span, 0 when inside it. For a span of 0 to 1920, a
    // centre at 2000 gives max(-2000, 0, 80) = 80.
    double dx = std::max({double(m.position.x) - cx, 0.0, cx - (double(m.position.x) + m.size.width)});
    double dy = std::max({double(m.position.y) - cy, 0.0, cy - (double(m.position.y) + m.size.height)});
    double d = dx * dx + dy * dy;
    // The strict comparison lets the earlier monitor win a tie. Squared distances order the same
    // way as real ones, so no root is needed.
    if (!best || d < best_d) best = &m, best_d = d;
  }
  return *best;
}

}  // namespace lq::fw::fake
