// The command table: the rows of every group of page commands (each group's
// rows live in its own shell/command_rows_*.cpp), joined once and looked up by name.
//
// Adding a command
// ----------------
// Each group keeps its rows in its own file, so groups never edit the same
// lines:
//   src/shell/command_rows_shell.cpp       windows, locale, command-line files
//   src/shell/command_rows_documents.cpp   documents and file system
//   src/shell/command_rows_stores.cpp      preferences, recent files, session, install
//   src/shell/command_rows_menu.cpp        native menu
//   src/shell/command_rows_spelling.cpp    spelling
// A row names the command, where it runs and its arguments (see
// shell/commands/command.h), keeping the group's order. A short body is a
// lambda in the row; a longer one lives in shell beside the others of its
// group (document_commands.cpp, store_commands.cpp, menu_commands.cpp) and
// calls the folder that does the work, e.g.:
//
//   rows.push_back(command("read_document", CommandKind::Gated, read_document_command,
//                          path_arg("path", AppError::ReadFailed)));
//
// with, in document_commands.cpp,
//
//   Result<Json> read_document_command(const CommandContext& ctx, std::string path);
//
// Arguments are declared in the order the body takes them; the first one that
// is missing or does not fit rejects the call with its own text and the body
// does not run. arg<T>("key") decodes with ArgDecoder<T> (shell/commands/arg_decode.h):
//   arg<std::string>("path")                       a JSON string
//   path_arg("path", AppError::ReadFailed)         a string that is a usable path
//   arg<bool>("checked")                           true / false
//   arg<uint32_t>/arg<uint64_t>("size")            a JSON integer in range only
//   arg<float>("scrollTop"), arg<double>("x")      any JSON number
//   arg<std::optional<uint64_t>>("expectedSize")   missing or null means none
//   arg<std::vector<std::string>>("paths")         a list (std::vector<uint8_t> for bytes)
//   arg<Json>("patch")                             any JSON value, null included
//   arg<TabSeedPayload>("seed")                    a record with its own ArgDecoder
//   arg<MyType>("options", my_decode_fn)           fn(ArgValue&) -> Decoded<MyType>
// Records: specialise commands::ArgDecoder<T> with RecordReader<T> (object and
// array forms, duplicate/missing field messages); enums: decode_enum.
// Managed states and the calling window come from the context
// (ctx.state<PendingOpenPaths>(), ctx.window_label()), never from the page.
// A managed state type must also be registered in managed_states.cpp.
//
// Replies: return the value; records need a to_json writing the camelCase keys
// in field order, f32 fields through f32_json (shell/commands/reply.h).
#include "shell/command_table.h"

#include <unordered_map>

#include "shell/commands/dispatch.h"

namespace lq::shell {

const std::vector<CommandRow>& command_table() {
  static const std::vector<CommandRow> table = [] {
    std::vector<CommandRow> rows;
    for (auto group : {shell_command_rows, documents_command_rows, stores_command_rows, menu_command_rows,
                       spelling_command_rows}) {
      for (auto& row : group()) rows.push_back(std::move(row));
    }
    return rows;
  }();
  return table;
}

const CommandRow* find_command(std::string_view name) {
  static const std::unordered_map<std::string_view, const CommandRow*> index = [] {
    std::unordered_map<std::string_view, const CommandRow*> m;
    for (const auto& row : command_table()) m.emplace(row.name, &row);
    return m;
  }();
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

bool dispatch_invoke(fw::App& app, fw::InvokeRequest&& request) {
  const CommandRow* row = find_command(request.cmd);
  if (!row) return false;
  commands::dispatch_call(app, *row, std::move(request));
  return true;
}

}  // namespace lq::shell
