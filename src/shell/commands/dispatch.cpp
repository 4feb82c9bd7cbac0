/*
 * Numbers each call, then runs its row on the spot for Main or on the task pool otherwise.
 */
#include "shell/commands/dispatch.h"

#include <atomic>
#include <memory>

#include "shell/commands/thread_pool.h"

namespace lq::shell::commands {

void dispatch_call(fw::App& app, const CommandRow& row, fw::InvokeRequest&& request) {
  static std::atomic<uint64_t> arrivals{0};
  // Counted on the calling thread, before any change of thread, so the numbers follow arrival
  // order, starting at 1.
  CommandCall call{CommandContext(app, std::move(request.window_label), std::move(request.cmd), ++arrivals),
                   std::move(request.args_json), std::move(request.responder)};
  if (row.kind == CommandKind::Main) {
    row.run(std::move(call));
    return;
  }
  // Rows live in a table for the whole process, so the row outlives the task.
  auto moved = std::make_shared<CommandCall>(std::move(call));
  task_pool().submit([&row, moved] {
    // Copied out first, because run takes the call as an rvalue and may have moved the responder
    // away before it throws.
    auto responder = moved->responder;
    try {
      row.run(std::move(*moved));
    } catch (...) {
      answer_error(responder, AppError::Unknown);
    }
  });
}

std::string command_not_found_message(const std::string& name) { return "Command " + name + " not found"; }

}  // namespace lq::shell::commands
