#pragma once
// Assembling the application before its event loop starts: the managed
// states, the services, the set-up step, the command handler and the fixed
// configuration. A backend (gtk/) turns a finished builder into a running app.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app.h"
#include "framework/invoke.h"
#include "framework/plugin_router.h"
#include "framework/state_registry.h"
#include "framework/window.h"
#include "framework/window_state.h"

namespace lq::fw {

// What the app scheme answers for one request path.
struct AssetResponse {
  int status = 200;
  std::string mime;
  std::vector<uint8_t> bytes;
};

// Answers a page request by its path (as the address spells it, percent
// encoding included, without query or fragment).
using AssetServer = std::function<AssetResponse(std::string_view path)>;

// The fixed configuration the program is built with.
struct AppContext {
  std::string product_name = "LumenQuill";
  std::string version = LQ_VERSION;
  std::string identifier = kAppIdentifier;
  // Windows built when the event loop is ready, in order.
  std::vector<WindowSpec> windows;
  AssetServer assets;
};

// The services a program may register, by their registered names.
enum class Service { Opener, Dialog, Updater, Process, WindowState };
const char* service_name(Service s);

// Registers the operations of a service whose code lives outside the
// framework (the updater) on the app's router, when the app is built.
using PluginOperations = std::function<void(PluginRouter&)>;

// The set-up step: runs once on the main thread after the configured windows
// exist. Returns the empty text, or why the program must stop.
using SetupStep = std::function<std::string(App&)>;
// The command handler with the application it serves.
using AppCommandHandler = std::function<bool(App&, InvokeRequest&&)>;

class AppBuilder {
 public:
  // Registers a managed state; a second state of the same type is ignored.
  template <class T>
  AppBuilder& manage(std::shared_ptr<T> state) {
    states_.manage(std::move(state));
    return *this;
  }
  AppBuilder& service(Service s) {
    services_.push_back(s);
    return *this;
  }
  AppBuilder& window_state(WindowStateSettings settings) {
    services_.push_back(Service::WindowState);
    window_state_ = std::move(settings);
    return *this;
  }
  // The operations of service `s`, registered when the service is.
  AppBuilder& service_operations(Service s, PluginOperations add) {
    service_operations_.push_back({s, std::move(add)});
    return *this;
  }
  AppBuilder& setup(SetupStep step) {
    setup_ = std::move(step);
    return *this;
  }
  AppBuilder& invoke_handler(AppCommandHandler handler) {
    handler_ = std::move(handler);
    return *this;
  }

  StateRegistry& states() { return states_; }
  const std::vector<Service>& services() const { return services_; }
  bool has_service(Service s) const;
  const WindowStateSettings& window_state_settings() const { return window_state_; }
  const SetupStep& setup_step() const { return setup_; }
  const AppCommandHandler& handler() const { return handler_; }
  // The operations given for `s` (registered only when `s` is a service).
  std::vector<PluginOperations> operations_of(Service s) const {
    std::vector<PluginOperations> out;
    for (const auto& [service, add] : service_operations_)
      if (service == s) out.push_back(add);
    return out;
  }

 private:
  StateRegistry states_;
  std::vector<Service> services_;
  WindowStateSettings window_state_;
  SetupStep setup_;
  AppCommandHandler handler_;
  std::vector<std::pair<Service, PluginOperations>> service_operations_;
};

// What the event loop reports to the run callback.
enum class RunEvent { Ready, Exit };
using RunCallback = std::function<void(App&, RunEvent)>;

// A built application, ready to enter its event loop.
class RunnableApp {
 public:
  virtual ~RunnableApp() = default;
  virtual App& app() = 0;
  // Enters the event loop on the calling (main) thread; returns the exit status
  // once no window is left.
  virtual int run(RunCallback callback) = 0;
};

// Implemented by the backend linked into the program. `argv` is the whole
// command line; the backend takes its own flags out of it. On failure returns
// null and sets `error`.
std::unique_ptr<RunnableApp> build_platform_app(AppBuilder&& builder, AppContext&& context, int argc, char** argv,
                                                std::string& error);

}  // namespace lq::fw
