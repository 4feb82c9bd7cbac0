/*
 * Builds the rejection texts, sends replies, and makes path parameters that refuse an embedded
 * U+0000. Such a refusal travels as a DecodeError with a ready answer, which decode_param sends in
 * place of the usual argument text.
 */
#include "shell/commands/command.h"

namespace lq::shell::commands {

std::string argument_rejection(std::string_view command, std::string_view key, std::string_view reason) {
  std::string s = "invalid args `";
  s += key;
  s += "` for command `";
  s += command;
  s += "`: ";
  s += reason;
  return s;
}

// Serves as the reason inside argument_rejection, so the final text names the key and the command
// twice.
std::string missing_key_reason(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

void answer_json(const fw::ResponderPtr& responder, Json reply) {
  make_utf8_valid(reply);
  responder->resolve(std::move(reply));
}

void answer_error(const fw::ResponderPtr& responder, AppError error) { responder->reject(app_error_json(error)); }

namespace {

Param<std::string> path_refused_with(std::string key, Json answer, bool resolves) {
  return {std::move(key), [answer = std::move(answer), resolves](ArgValue& v) -> Decoded<std::string> {
            Decoded<std::string> s = ArgDecoder<std::string>::decode(v);
            // A value that is no string keeps the decoder's own error; the path refusal applies
            // only to a string that decoded.
            if (s && s.value().find('\0') != std::string::npos)
              return DecodeError{"a path holds U+0000", answer, resolves};
            return s;
          }};
}

}  // namespace

Param<std::string> path_arg(std::string key, AppError refusal) {
  return path_refused_with(std::move(key), app_error_json(refusal), false);
}

Param<std::string> path_arg_answering(std::string key, Json reply) {
  return path_refused_with(std::move(key), std::move(reply), true);
}

}  // namespace lq::shell::commands
