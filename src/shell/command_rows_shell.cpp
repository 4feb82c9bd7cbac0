// Commands of the application shell. How to add a row: command_table.cpp.
#include "shell/command_table.h"
#include "shell/drag_ghost.h"
#include "shell/editor_windows.h"
#include "shell/open_request.h"
#include "shell/os_locale.h"
#include "shell/settings_window.h"

namespace lq::shell {

using namespace commands;

// The lambdas here are thin: they pull what the shell functions need out of the context, such as
// the app, the calling window's label or a managed state found by its type, and pass the decoded
// arguments on.
std::vector<CommandRow> shell_command_rows() {
  std::vector<CommandRow> rows;
  rows.push_back(command("os_locale", CommandKind::Main, [](const CommandContext&) { return os_locale(); }));
  // Needs only the shared state, whereas take_pending_seed_tab below also passes the caller's
  // label, so that its answer can depend on which window asks.
  rows.push_back(command("take_pending_open_file", CommandKind::Main, [](const CommandContext& ctx) {
    return take_pending_open_file(ctx.state<PendingOpenPaths>());
  }));
  // section may be absent; the empty optional is passed on as it is, and open_settings_window
  // decides what to show.
  rows.push_back(command(
      "open_settings_window", CommandKind::Task,
      [](const CommandContext& ctx, std::optional<std::string> section) { open_settings_window(ctx.app(), section); },
      arg<std::optional<std::string>>("section")));
  // The reply is passed on rather than called here, so answering the page falls to
  // open_editor_window. seed is moved because nothing here uses it afterwards.
  rows.push_back(async_command<std::string>(
      "open_editor_window",
      [](const CommandContext& ctx, TabSeedPayload seed, double x, double y, Reply<std::string> reply) {
        open_editor_window(ctx.app(), ctx.window_label(), std::move(seed), x, y, reply);
      },
      arg<TabSeedPayload>("seed"), arg<double>("x"), arg<double>("y")));
  rows.push_back(command("take_pending_seed_tab", CommandKind::Main, [](const CommandContext& ctx) {
    return take_pending_seed_tab(ctx.state<PendingSeedTabs>(), ctx.window_label());
  }));
  // The page names only the target window; the source is the calling window, taken from the
  // context. Reply<Unit> means that success carries no value.
  rows.push_back(async_command<Unit>(
      "move_tab_to_window",
      [](const CommandContext& ctx, std::string target, TabSeedPayload seed, Reply<Unit> reply) {
        move_tab_to_window(ctx.app(), ctx.window_label(), target, std::move(seed), reply);
      },
      arg<std::string>("targetLabel"), arg<TabSeedPayload>("seed")));
  rows.push_back(command("list_editor_windows_bounds", CommandKind::Main, [](const CommandContext& ctx) {
    return list_editor_windows_bounds(ctx.app(), ctx.window_label());
  }));
  // Opening is of kind Task and closing of kind Main, yet both pass ctx.arrival() along, so a
  // change to either row has to keep that argument. Moving the ghost does without it.
  rows.push_back(command(
      "open_drag_ghost", CommandKind::Task,
      [](const CommandContext& ctx, std::string title, bool is_dirty, double x, double y) {
        return open_drag_ghost(ctx.app(), ctx.arrival(), ctx.window_label(), std::move(title), is_dirty, x, y);
      },
      arg<std::string>("title"), arg<bool>("isDirty"), arg<double>("x"), arg<double>("y")));
  // x and y are both doubles, so their order in the decoders has to match the lambda by hand.
  rows.push_back(command(
      "move_drag_ghost", CommandKind::Main,
      [](const CommandContext& ctx, double x, double y) { move_drag_ghost(ctx.app(), x, y); }, arg<double>("x"),
      arg<double>("y")));
  rows.push_back(
      command("close_drag_ghost", CommandKind::Main, [](const CommandContext& ctx) { close_drag_ghost(ctx.app(), ctx.arrival()); }));
  rows.push_back(command("take_pending_ghost_content", CommandKind::Main, [](const CommandContext& ctx) {
    return take_pending_ghost_content(ctx.state<PendingGhostContent>());
  }));
  return rows;
}

}  // namespace lq::shell
