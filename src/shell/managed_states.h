#pragma once
// The process-wide managed states, created once before any window exists.
namespace lq::fw {
class App;
}

namespace lq::shell {

// Registers one instance of every managed state with the application. Each
// subsystem adds its state types here (app.states().manage(std::make_shared<T>())).
void manage_states(fw::App& app);

}  // namespace lq::shell
