#pragma once
// The host's entry: assembles the application and hands the main thread to
// the event loop. Never returns.

namespace lq::shell {

[[noreturn]] void run(int argc, char** argv);

}  // namespace lq::shell
