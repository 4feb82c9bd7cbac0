#include "shell/command.h"

#include <iostream>

namespace lq::shell {

std::string argument_rejection(std::string_view command, std::string_view key, std::string_view reason) {
  // For the command "read_document", the key "path" and the reason "x" this gives: invalid args
  // `path` for command `read_document`: x.
  std::string s = "invalid args `";
  s += key;
  s += "` for command `";
  s += command;
  s += "`: ";
  s += reason;
  return s;
}

std::string missing_key_reason(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

void answer_json(const fw::ResponderPtr& responder, Json reply) {
  // Has to come before the move below, after which reply no longer holds the answer.
  make_utf8_valid(reply);
  responder->resolve(std::move(reply));
}

void answer_error(const fw::ResponderPtr& responder, AppError error) { responder->reject(app_error_json(error)); }

CommandRow unavailable_command(std::string name, CommandKind kind) {
  // The arguments are never looked at; the call is logged and rejected at once, so the page gets
  // an error rather than no answer.
  auto run = [](CommandCall&& call) {
    std::cerr << "[lumenquill] the command " << call.ctx.command() << " is not available in this build\n";
    answer_error(call.responder, AppError::Unknown);
  };
  return CommandRow{std::move(name), kind, std::move(run)};
}

}  // namespace lq::shell
