#pragma once
// How one command is declared: its name, where it runs, the arguments the
// page sends, and its body. Each group of commands keeps its rows in its own
// shell/command_rows_*.cpp, which shell/command_table.cpp joins into the table;
// see the notes there on adding one.
//
//   command("read_document", CommandKind::Gated, read_document_command,
//           path_arg("path", AppError::ReadFailed))
//
// The body takes the call's context first, then one value per declared
// argument in the same order:
//
//   Result<Json> read_document_command(const CommandContext& ctx, std::string path);
//
// It may return Result<R> (an AppError rejects the call), a plain R, or void
// (the reply is null). R is written with to_reply (reply.h): Unit, optionals,
// vectors, strings, numbers, bools, Json, and any type with a nlohmann to_json.
// A body that throws answers {"kind":"Unknown"}.
//
// Where it runs (CommandKind):
//   Main   decoded and run inside the dispatch on the main thread; keep it short.
//   Task   decoded and run on a worker of the task pool.
//   Gated  decoded on a worker, then the body runs on the blocking pool behind
//          the start-up gate (run_file_blocking). Decoding failures never
//          reach the gate.
//   Pool   decoded on a worker, then the body runs on the blocking pool
//          without the gate (run_blocking).
// Bodies of Gated and Pool rows own copies of their arguments and may run on
// any thread; they reach managed states through ctx.state<T>().
//
// A Task body that answers later (a dialog waiting for the user) is declared
// with async_command and takes a Reply<R> after its arguments; it must call it
// exactly once (later calls are ignored), from any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/app_error.h"
#include "framework/app.h"
#include "shell/commands/arg_decode.h"
#include "shell/commands/blocking.h"
#include "shell/commands/reply.h"

namespace lq::shell::commands {

enum class CommandKind { Main, Task, Gated, Pool };

// What every body may use besides its arguments: the application with its
// managed states, and the label of the window whose page made the call.
class CommandContext {
 public:
  CommandContext(fw::App& app, std::string window_label, std::string command, uint64_t arrival = 0)
      : app_(&app), window_label_(std::move(window_label)), command_(std::move(command)), arrival_(arrival) {}

  fw::App& app() const { return *app_; }
  const std::string& window_label() const { return window_label_; }
  // The calling window, or null when it is gone.
  fw::WindowPtr window() const { return app_->window(window_label_); }
  const std::string& command() const { return command_; }
  // Where the call stands in the order in which calls reached the host: a
  // call that came later has a larger number, whatever thread runs it.
  uint64_t arrival() const { return arrival_; }
  template <class T>
  T& state() const {
    return app_->state<T>();
  }

 private:
  fw::App* app_;
  std::string window_label_;
  std::string command_;
  uint64_t arrival_;
};

// One argument the page sends: its key and how its value is decoded.
// std::optional<T> arguments may be missing or null.
template <class T>
struct Param {
  std::string key;
  std::function<Decoded<T>(ArgValue&)> decode;
};

// An argument decoded by ArgDecoder<T>.
template <class T>
Param<T> arg(std::string key) {
  return {std::move(key), [](ArgValue& v) { return ArgDecoder<T>::decode(v); }};
}

// An argument with its own decoder: fn(ArgValue&) -> Decoded<T>.
template <class T, class Fn>
Param<T> arg(std::string key, Fn fn) {
  return {std::move(key), std::function<Decoded<T>(ArgValue&)>(std::move(fn))};
}

// A file-system path: a string holding no U+0000, which the system would
// take as the end of the path. A path holding one is refused with
// `refusal` (the command's own kind for an unusable path) before any work.
Param<std::string> path_arg(std::string key, AppError refusal);
// The same for a command that answers every failure with a plain reply
// (is_directory's false).
Param<std::string> path_arg_answering(std::string key, Json reply);

// "invalid args `key` for command `cmd`: reason"
std::string argument_rejection(std::string_view command, std::string_view key, std::string_view reason);
// The reason of a missing required key.
std::string missing_key_reason(std::string_view command, std::string_view key);

// A page call on its way through the dispatch.
struct CommandCall {
  CommandContext ctx;
  std::string args_json;
  fw::ResponderPtr responder;
};

// Answers a call once with a reply value, or rejects it with {"kind": ...}.
// Strings that are not valid UTF-8 are repaired first.
void answer_json(const fw::ResponderPtr& responder, Json reply);
void answer_error(const fw::ResponderPtr& responder, AppError error);

template <class R>
void answer(const fw::ResponderPtr& responder, Result<R>&& result) {
  if (!result) return answer_error(responder, result.error());
  Json j;
  try {
    j = to_reply(std::move(result.value()));
  } catch (...) {
    return answer_error(responder, AppError::Unknown);
  }
  answer_json(responder, std::move(j));
}

// The answer of an asynchronous body; call it once.
template <class R>
class Reply {
 public:
  explicit Reply(fw::ResponderPtr responder) : responder_(std::move(responder)) {}
  void operator()(Result<R> result) const { answer(responder_, std::move(result)); }

 private:
  fw::ResponderPtr responder_;
};

struct CommandRow {
  std::string name;
  CommandKind kind;
  // Decodes, runs the body and answers. The dispatch calls it on the main
  // thread for Main rows and on a task worker otherwise.
  std::function<void(CommandCall&&)> run;
};

namespace detail {

template <class T>
struct ResultOf {
  using type = T;
  static Result<T> wrap(T&& v) { return Result<T>(std::move(v)); }
};
template <class T>
struct ResultOf<Result<T>> {
  using type = T;
  static Result<T> wrap(Result<T>&& v) { return std::move(v); }
};

// Calls body(ctx, args...) and turns what it returns into a Result.
template <class Body, class Tuple>
auto call_body(Body& body, const CommandContext& ctx, Tuple&& args) {
  using Ret = decltype(std::apply([&](auto&&... a) { return body(ctx, std::move(a)...); }, std::forward<Tuple>(args)));
  if constexpr (std::is_void_v<Ret>) {
    std::apply([&](auto&&... a) { body(ctx, std::move(a)...); }, std::forward<Tuple>(args));
    return Status(Unit{});
  } else {
    using RO = ResultOf<Ret>;
    return RO::wrap(std::apply([&](auto&&... a) { return body(ctx, std::move(a)...); }, std::forward<Tuple>(args)));
  }
}

template <class Body, class Tuple>
using BodyResult = decltype(call_body(std::declval<Body&>(), std::declval<const CommandContext&>(),
                                      std::declval<Tuple&&>()));

// Decodes one parameter into slot; on failure rejects the call and returns false.
template <class T>
bool decode_param(const CommandCall& call, std::optional<ArgParse>& parsed, const Param<T>& p,
                  std::optional<T>& slot) {
  if (!parsed) parsed = parse_args(call.args_json);
  if (!parsed->value) {
    call.responder->reject(Json(argument_rejection(call.ctx.command(), p.key, parsed->error)));
    return false;
  }
  ArgValue* v = parsed->value->find(p.key);
  if (!v) {
    if constexpr (is_optional<T>::value) {
      slot.emplace();
      return true;
    } else {
      call.responder->reject(
          Json(argument_rejection(call.ctx.command(), p.key, missing_key_reason(call.ctx.command(), p.key))));
      return false;
    }
  }
  Decoded<T> r = p.decode(*v);
  if (!r) {
    const DecodeError& e = r.error();
    if (!e.answer)
      call.responder->reject(Json(argument_rejection(call.ctx.command(), p.key, e.reason)));
    else if (e.answer_resolves)
      call.responder->resolve(*e.answer);
    else
      call.responder->reject(*e.answer);
    return false;
  }
  slot.emplace(std::move(r.value()));
  return true;
}

// Decodes every parameter in order; stops at the first rejection.
template <class... Ts, size_t... I>
std::optional<std::tuple<Ts...>> decode_params_impl(const CommandCall& call, const std::tuple<Param<Ts>...>& params,
                                                    std::index_sequence<I...>) {
  std::optional<ArgParse> parsed;
  std::tuple<std::optional<Ts>...> slots;
  bool ok = true;
  ((ok = ok && decode_param(call, parsed, std::get<I>(params), std::get<I>(slots))), ...);
  if (!ok) return std::nullopt;
  return std::tuple<Ts...>(std::move(*std::get<I>(slots))...);
}

template <class... Ts>
std::optional<std::tuple<Ts...>> decode_params(const CommandCall& call, const std::tuple<Param<Ts>...>& params) {
  return decode_params_impl(call, params, std::index_sequence_for<Ts...>{});
}

}  // namespace detail

// A command whose body returns its answer. See the notes at the top.
template <class Body, class... Ts>
CommandRow command(std::string name, CommandKind kind, Body body, Param<Ts>... params) {
  auto shared = std::make_shared<std::tuple<Param<Ts>...>>(std::move(params)...);
  auto fn = std::make_shared<Body>(std::move(body));
  using Args = std::tuple<Ts...>;
  using R = typename detail::BodyResult<Body, Args>;  // Result<X>
  auto run = [kind, shared, fn](CommandCall&& call) {
    std::optional<Args> args = detail::decode_params(call, *shared);
    if (!args) return;
    if (kind == CommandKind::Main || kind == CommandKind::Task) {
      std::optional<R> result;
      try {
        result.emplace(detail::call_body(*fn, call.ctx, std::move(*args)));
      } catch (...) {
        return answer_error(call.responder, AppError::Unknown);
      }
      answer(call.responder, std::move(*result));
      return;
    }
    auto job = std::function<R()>([fn, ctx = call.ctx, a = std::make_shared<Args>(std::move(*args))]() {
      return detail::call_body(*fn, ctx, std::move(*a));
    });
    auto done = std::function<void(R)>([responder = call.responder](R r) { answer(responder, std::move(r)); });
    using X = typename detail::ResultOf<R>::type;
    if (kind == CommandKind::Gated)
      run_file_blocking<X>(std::move(job), std::move(done));
    else
      run_blocking<X>(std::move(job), std::move(done));
  };
  return CommandRow{std::move(name), kind, std::move(run)};
}

// A Task command whose body answers later through the Reply<R> it receives
// after its arguments: body(ctx, args..., Reply<R>).
template <class R, class Body, class... Ts>
CommandRow async_command(std::string name, Body body, Param<Ts>... params) {
  auto shared = std::make_shared<std::tuple<Param<Ts>...>>(std::move(params)...);
  auto fn = std::make_shared<Body>(std::move(body));
  auto run = [shared, fn](CommandCall&& call) {
    auto args = detail::decode_params(call, *shared);
    if (!args) return;
    try {
      std::apply([&](auto&&... a) { (*fn)(call.ctx, std::move(a)..., Reply<R>(call.responder)); }, std::move(*args));
    } catch (...) {
      answer_error(call.responder, AppError::Unknown);  // ignored if the body answered already
    }
  };
  return CommandRow{std::move(name), CommandKind::Task, std::move(run)};
}

}  // namespace lq::shell::commands
