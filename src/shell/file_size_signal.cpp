#include "shell/file_size_signal.h"

#include <csignal>

namespace lq::shell {

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace lq::shell
