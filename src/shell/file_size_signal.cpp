#include "shell/file_size_signal.h"

#include <csignal>

namespace lq::shell {

namespace {

void drop_signal(int) {}

}  // namespace

void ignore_file_size_signal() {
  // Caught rather than ignored: an ignored signal stays ignored across exec,
  // in the webview's processes and in every program the opener starts, while
  // a caught one goes back to its default there.
  struct sigaction action {};
  action.sa_handler = drop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace lq::shell
