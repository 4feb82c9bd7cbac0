// Commands of documents and the file system. How to add a row: command_table.cpp.
#include "shell/command_table.h"
#include "shell/image_options_arg.h"

#include "shell/document_commands.h"
#include "documents/export_handoff.h"
#include "documents/file_dialogs.h"
#include "documents/font_families.h"
#include "documents/image_access.h"
#include "documents/image_insertion.h"
#include "documents/reveal_item.h"

namespace lq::shell {

using namespace commands;

// Builds the table part row by row. A row made by command names a CommandKind, a handler and then
// one decoder for each handler parameter after the context; a row made by async_command has no
// kind, and its handler gets a Reply to call instead of returning the result. Decoders stand in
// the order of the handler's parameters, so a new argument needs the same position in both places.
// The quoted keys are the names the page uses, such as fileName for the parameter file_name.
std::vector<CommandRow> documents_command_rows() {
  std::vector<CommandRow> rows;
  // The AppError handed to path_arg is chosen per command: ReadFailed here, InvalidPath for
  // writing, DeleteFailed for the trash.
  rows.push_back(command("read_document", CommandKind::Gated, read_document_command,
                         path_arg("path", AppError::ReadFailed)));
  // expectedModifiedMs and expectedSize have the same type, so swapping the two decoders would
  // still compile; their order has to follow write_document_command. Both are optional, which lets
  // a page write without stating what it expects to find.
  rows.push_back(command("write_document", CommandKind::Gated, write_document_command,
                         path_arg("path", AppError::InvalidPath), arg<std::string>("content"), arg<documents::Encoding>("encoding"),
                         arg<std::optional<uint64_t>>("expectedModifiedMs"),
                         arg<std::optional<uint64_t>>("expectedSize")));
  // Both arguments are strings, so the compiler cannot catch a swap: html comes first and fileName
  // second, as in the lambda.
  rows.push_back(command(
      "write_pdf_export", CommandKind::Gated,
      [](const CommandContext& ctx, std::string html, std::string file_name) {
        return documents::write_pdf_export_task(ctx.app(), html, file_name);
      },
      arg<std::string>("html"), arg<std::string>("fileName")));
  rows.push_back(command("watch_document", CommandKind::Gated, watch_document_command,
                         path_arg("path", AppError::Unknown)));
  // The path is decoded as a plain string here and in unwatch_folder, while the matching watch
  // commands use path_arg with an AppError.
  rows.push_back(command("unwatch_document", CommandKind::Main, unwatch_document_command,
                         arg<std::string>("path")));
  rows.push_back(command("watch_folder", CommandKind::Gated, watch_folder_command,
                         path_arg("path", AppError::Unknown)));
  rows.push_back(command("unwatch_folder", CommandKind::Main, unwatch_folder_command, arg<std::string>("path")));
  // reply is captured by value because the callback may run after this lambda has returned, when a
  // reference to the parameter would dangle. The optional leaves room for an answer without a
  // path. The two dialogs below follow the same pattern.
  rows.push_back(async_command<std::optional<std::string>>(
      "open_markdown_file_dialog", [](const CommandContext& ctx, Reply<std::optional<std::string>> reply) {
        lq::documents::open_markdown_file_dialog(ctx.app(), ctx.window_label(), [reply](std::optional<std::string> path) { reply(std::move(path)); });
      }));
  rows.push_back(async_command<std::optional<std::string>>(
      "open_folder_dialog", [](const CommandContext& ctx, Reply<std::optional<std::string>> reply) {
        lq::documents::open_folder_dialog(ctx.app(), ctx.window_label(), [reply](std::optional<std::string> path) { reply(std::move(path)); });
      }));
  rows.push_back(async_command<std::optional<std::string>>(
      "open_image_file_dialog", [](const CommandContext& ctx, Reply<std::optional<std::string>> reply) {
        lq::documents::open_image_file_dialog(ctx.app(), ctx.window_label(), [reply](std::optional<std::string> path) { reply(std::move(path)); });
      }));
  // Hands over Json(false) where the other path rows give an AppError, in keeping with a command
  // that answers yes or no.
  rows.push_back(command("is_directory", CommandKind::Gated, is_directory_command,
                         path_arg_answering("path", Json(false))));
  rows.push_back(command("list_markdown_folder", CommandKind::Gated, list_markdown_folder_command,
                         path_arg("path", AppError::ReadFailed)));
  // Only the folder goes through path_arg; name reaches the handler as a plain string, so judging
  // it is left to the handler. The same holds for create_folder, and for newName in rename_entry.
  rows.push_back(command("create_markdown_file", CommandKind::Gated, create_markdown_file_command,
                         path_arg("dir", AppError::WriteFailed), arg<std::string>("name")));
  rows.push_back(command("create_folder", CommandKind::Gated, create_folder_command,
                         path_arg("dir", AppError::WriteFailed),
                         arg<std::string>("name")));
  rows.push_back(command("rename_entry", CommandKind::Gated, rename_entry_command,
                         path_arg("path", AppError::InvalidPath),
                         arg<std::string>("newName")));
  rows.push_back(command("move_to_trash", CommandKind::Gated, move_to_trash_command,
                         path_arg("path", AppError::DeleteFailed)));
  // Two paths of the same type: the document comes first and the image source second, in the
  // lambda and in the decoders alike. The options are a record, so their decoder is named
  // explicitly.
  rows.push_back(command(
      "insert_image_from_file", CommandKind::Gated,
      [](const CommandContext&, std::string markdown_path, std::string source_path, stores::ImageInsertOptions options) {
        return documents::insert_image_file(markdown_path, source_path, options);
      },
      path_arg("markdownPath", AppError::ReadFailed), path_arg("sourcePath", AppError::ReadFailed),
      arg<stores::ImageInsertOptions>("options", decode_image_insert_options_arg)));
  rows.push_back(command(
      "insert_image_from_bytes", CommandKind::Gated,
      [](const CommandContext&, std::string markdown_path, std::vector<uint8_t> bytes, std::string extension,
         stores::ImageInsertOptions options) {
        // Views the bytes as characters without copying them. The length is given, so zero bytes
        // inside an image do not cut it short, and an empty vector gives an empty view. bytes ends
        // with this lambda, so nothing that insert_image_bytes returns may still refer to data.
        std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return documents::insert_image_bytes(markdown_path, data, extension, options);
      },
      path_arg("markdownPath", AppError::ReadFailed), arg<std::vector<uint8_t>>("bytes"), arg<std::string>("extension"),
      arg<stores::ImageInsertOptions>("options", decode_image_insert_options_arg)));
  rows.push_back(command(
      "allow_image_file", CommandKind::Gated,
      [](const CommandContext& ctx, std::string path) { return documents::allow_image_file_task(ctx.app(), path); },
      path_arg("path", AppError::InvalidPath)));
  rows.push_back(command(
      "reveal_in_file_manager", CommandKind::Gated,
      [](const CommandContext& ctx, std::string path) { return documents::reveal_in_file_manager_task(ctx.app(), path); },
      path_arg("path", AppError::Unknown)));
  // No decoders follow, since the command takes no arguments and the lambda uses nothing from its
  // context.
  rows.push_back(command("list_system_fonts", CommandKind::Pool,
                         [](const CommandContext&) { return documents::list_font_families(); }));
  return rows;
}

}  // namespace lq::shell
