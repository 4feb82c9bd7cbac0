// lq-invoke: calls host commands from a shell, exactly as a page would.
//
//   echo '{"cmd":"os_locale"}' | build/lq-invoke [file...]
//
// Runs the real dispatch on the display-free framework backend, with the real
// file system and the application data folder under $XDG_CONFIG_HOME. The
// arguments after the program are handled like the program's own command
// line (files held for take_pending_open_file).
//
// Standard input, one JSON object per line:
//   {"window": "main", "cmd": "read_document", "args": {"path": "a.md"}}
//     "window" defaults to "main"; a window that does not exist yet is
//     created as an editor window; "args" defaults to {}.
//   {"wait": 250}   pause that many milliseconds before reading on.
// Blank lines are skipped.
//
// Standard output, one line each, in the order they happen:
//   {"seq": n, "ok": <reply>}    n counts the command lines from 1
//   {"seq": n, "err": <rejection>}
//   {"event": "<name>", "to": "<label>" | "*", "payload": <json>}
// A line that is not a request gets an "err" line with its seq. The runner
// exits after the end of input once every request has been answered, and
// writes nothing else to standard output.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "framework/fake/fake_app.h"
#include "shell/commands/arg_value.h"
#include "shell/command_table.h"
#include "shell/commands/dispatch.h"
#include "shell/file_size_signal.h"
#include "shell/managed_states.h"
#include "shell/open_request.h"
#include "shell/commands/reply.h"
#include "shell/window_placement.h"

namespace {

using lq::Json;
namespace fw = lq::fw;
namespace shell = lq::shell;

void print_line(const Json& j) {
  std::string line = shell::commands::write_json(j);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

class Runner;

// Prints the first answer of one request, on the main loop.
class LineResponder : public fw::Responder {
 public:
  LineResponder(Runner& runner, uint64_t seq) : runner_(runner), seq_(seq) {}
  void resolve(Json value) override { answer("ok", std::move(value)); }
  void reject(Json error) override { answer("err", std::move(error)); }

 private:
  void answer(const char* key, Json value);
  Runner& runner_;
  uint64_t seq_;
  std::atomic<bool> answered_{false};
};

class Runner {
 public:
  Runner() {
    shell::manage_states(app_);
    app_.set_event_sink([this](const fw::fake::RecordedEvent& e) {
      Json line = Json::object();
      line["event"] = e.event;
      line["to"] = e.to;
      line["payload"] = e.payload;
      app_.post_to_main([line = std::move(line)] { print_line(line); });
    });
  }

  fw::fake::FakeApp& app() { return app_; }

  void answered(uint64_t seq, const char* key, Json value) {
    Json line = Json::object();
    line["seq"] = seq;
    line[key] = std::move(value);
    app_.post_to_main([this, line = std::move(line)] {
      print_line(line);
      --outstanding_;
    });
  }

  // Reads standard input on its own thread and hands each request to the main loop.
  void read_input() {
    std::string text;
    while (std::getline(std::cin, text)) {
      if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
      auto parsed = shell::commands::parse_args(text);
      shell::commands::ArgValue* wait = parsed.value ? parsed.value->find("wait") : nullptr;
      if (wait && !parsed.value->find("cmd")) {
        double ms = wait->type() == shell::commands::ArgValue::Type::UInt || wait->type() == shell::commands::ArgValue::Type::Float
                        ? wait->as_number()
                        : 0;
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
        continue;
      }
      uint64_t seq = ++requests_;
      ++outstanding_;
      std::string problem;
      std::string cmd, window = "main", args = "{}";
      if (!parsed.value || !parsed.value->is_object()) {
        problem = "a request is a JSON object";
      } else {
        auto* c = parsed.value->find("cmd");
        auto* w = parsed.value->find("window");
        auto* a = parsed.value->find("args");
        if (!c || c->type() != shell::commands::ArgValue::Type::String)
          problem = "a request needs \"cmd\" (a string)";
        else if (w && w->type() != shell::commands::ArgValue::Type::String)
          problem = "\"window\" must be a string";
        else {
          cmd = c->as_string();
          if (w) window = w->as_string();
          if (a) args = a->to_text();
        }
      }
      auto responder = std::make_shared<LineResponder>(*this, seq);
      app_.post_to_main([this, problem, cmd, window, args, responder]() mutable {
        if (!problem.empty()) return responder->reject(Json("invalid request: " + problem));
        ensure_window(window);
        fw::InvokeRequest request{cmd, std::move(args), window, responder};
        if (!shell::dispatch_invoke(app_, std::move(request))) responder->reject(shell::commands::command_not_found_message(cmd));
      });
    }
    app_.post_to_main([this] { input_done_ = true; });
  }

  int run() {
    std::thread reader([this] { read_input(); });
    reader.detach();
    while (!(input_done_ && outstanding_ == 0)) app_.wait_and_run(std::chrono::milliseconds(50));
    app_.run_pending();
    std::fflush(stdout);
    return 0;
  }

 private:
  void ensure_window(const std::string& label) {
    if (app_.window(label)) return;
    fw::WindowSpec spec;
    spec.label = label;
    spec.url = "index.html";
    spec.width = 1100;
    spec.height = 760;
    auto built = app_.build_window(spec);
    if (built && shell::is_editor_window_label(label)) shell::watch_last_editor(app_, *built.window);
  }

  fw::fake::FakeApp app_;
  std::atomic<uint64_t> requests_{0};
  std::atomic<int64_t> outstanding_{0};
  bool input_done_ = false;  // main loop only
};

void LineResponder::answer(const char* key, Json value) {
  if (answered_.exchange(true)) return;
  runner_.answered(seq_, key, std::move(value));
}

}  // namespace

int main(int argc, char** argv) {
  shell::ignore_file_size_signal();
  auto* runner = new Runner();  // outlives any task still running at exit
  std::vector<std::string> args(argv, argv + argc);
  shell::queue_open_paths(runner->app(), args);
  int rc = runner->run();
  std::fflush(stdout);
  _exit(rc);
}
