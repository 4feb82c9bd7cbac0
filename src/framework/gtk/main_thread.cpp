#include "framework/gtk/main_thread.h"

namespace lq::fw::gtk {
namespace {
std::thread::id g_main_id;
std::atomic<bool> g_shut_down{false};

gboolean run_posted(gpointer data) {
  auto* fn = static_cast<std::function<void()>*>(data);
  (*fn)();
  return G_SOURCE_REMOVE;
}

void free_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }
}  // namespace

void MainThread::init() { g_main_id = std::this_thread::get_id(); }
bool MainThread::is_current() { return std::this_thread::get_id() == g_main_id; }
void MainThread::shut_down() { g_shut_down = true; }
bool MainThread::is_shut_down() { return g_shut_down.load(); }

void MainThread::post(std::function<void()> fn) {
  // Always queued, also from the main thread itself, so "post" never runs
  // the work inside its caller.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new std::function<void()>(std::move(fn)), free_posted);
}

}  // namespace lq::fw::gtk
