/*
 * Starts the program: run() fills an AppBuilder with states, services, the set-up step and the
 * command dispatch, then builds the context, joins both into an app and gives the thread to its
 * event loop. The context is made on a helper thread with a larger stack while the caller waits in
 * a join, so the two never work at the same time. A failure on the way ends in stop_at_start,
 * which logs one line and exits the process with status 101.
 */
#include "shell/run.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "shell/app_context.h"
#include "framework/builder.h"
#include "base/log_line.h"
#include "lq_version.h"
#include "updater/updater_operations.h"
#include "framework/window_state.h"
#include "shell/command_table.h"
#include "shell/file_size_signal.h"
#include "shell/managed_states.h"
#include "shell/page_assets.h"
#include "shell/setup_app.h"

namespace lq::shell {
namespace {

// Only "main" keeps its geometry between runs: the settings and drag-ghost
// windows are denied and every "editor-" window is filtered out.
bool window_state_filter(const std::string& label) { return !(label.size() >= 7 && label.compare(0, 7, "editor-") == 0); }

[[noreturn]] void stop_at_start(const std::string& text) {
  lq::log_line(text);
  std::exit(101);
}

// Shared between build_context and its thread; a context still empty after the join is the sign
// that the build failed.
struct ContextBuild {
  std::optional<lq::fw::AppContext> context;
};

// An exception that left a thread's start function would terminate the process, so each one is
// turned into an empty context, which build_context reports.
void* build_context_thread(void* data) {
  auto* build = static_cast<ContextBuild*>(data);
  try {
    build->context = build_app_context(serve_built_in_page);
  } catch (...) {
    build->context.reset();
  }
  return nullptr;
}

// Builds the configuration on a thread of its own with an 8 MiB stack.
lq::fw::AppContext build_context() {
  constexpr size_t kStack = 8 * 1024 * 1024;
  ContextBuild build;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kStack);
  pthread_t thread{};
  // Skipped when the stack size was refused, so rc keeps the first error and one check below
  // covers both calls.
  if (rc == 0) rc = pthread_create(&thread, &attr, build_context_thread, &build);
  pthread_attr_destroy(&attr);
  if (rc != 0) stop_at_start(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  pthread_setname_np(thread, "lq-gen-context");
  // The thread writes into the local `build`, so it must have ended before the context is read or
  // this function returns.
  pthread_join(thread, nullptr);
  if (!build.context) stop_at_start("the generated application context failed during its creation");
  return std::move(*build.context);
}

}  // namespace

void run(int argc, char** argv) {
  ignore_file_size_signal();
  lq::fw::AppBuilder builder;
  manage_states(builder.states());

  lq::fw::WindowStateSettings window_state;
  window_state.denylist = {"settings", "drag-ghost"};
  window_state.filter = window_state_filter;
  builder.service(lq::fw::Service::Opener)
      .service(lq::fw::Service::Dialog)
      .service(lq::fw::Service::Updater)
      .service(lq::fw::Service::Process)
      .window_state(std::move(window_state));
  builder.service_operations(lq::fw::Service::Updater, [](lq::fw::PluginRouter& router) {
    lq::updater::add_updater_operations(router, lq::updater::program_updater_services(LQ_VERSION));
  });

  builder.setup(setup_app);
  builder.invoke_handler(dispatch_invoke);

  lq::fw::AppContext context = build_context();

  std::string error;
  auto app = lq::fw::build_platform_app(std::move(builder), std::move(context), argc, argv, error);
  if (!app) stop_at_start("error while building the application: " + error);

  // No run event is handled here; the loop's result becomes the exit status, and std::exit keeps
  // the promise not to return.
  int status = app->run([](lq::fw::App&, lq::fw::RunEvent) {});
  std::exit(status);
}

}  // namespace lq::shell
