// Commands of documents and the file system. How to add a row: command_table.cpp.
#include "shell/command_table.h"

#include "documents/export_handoff.h"
#include "documents/font_families.h"
#include "documents/image_access.h"
#include "documents/reveal_item.h"

namespace lq::shell {

std::vector<CommandRow> documents_command_rows() {
  std::vector<CommandRow> rows;
  rows.push_back(unavailable_command("read_document", CommandKind::Gated));
  rows.push_back(unavailable_command("write_document", CommandKind::Gated));
  rows.push_back(command(
      "write_pdf_export", CommandKind::Gated,
      [](const CommandContext& ctx, std::string html, std::string file_name) {
        return write_pdf_export_task(ctx.app(), html, file_name);
      },
      arg<std::string>("html"), arg<std::string>("fileName")));
  rows.push_back(unavailable_command("watch_document", CommandKind::Gated));
  rows.push_back(unavailable_command("unwatch_document", CommandKind::Main));
  rows.push_back(unavailable_command("watch_folder", CommandKind::Gated));
  rows.push_back(unavailable_command("unwatch_folder", CommandKind::Main));
  rows.push_back(unavailable_command("open_markdown_file_dialog", CommandKind::Task));
  rows.push_back(unavailable_command("open_folder_dialog", CommandKind::Task));
  rows.push_back(unavailable_command("open_image_file_dialog", CommandKind::Task));
  rows.push_back(unavailable_command("is_directory", CommandKind::Gated));
  rows.push_back(unavailable_command("list_markdown_folder", CommandKind::Gated));
  rows.push_back(unavailable_command("create_markdown_file", CommandKind::Gated));
  rows.push_back(unavailable_command("create_folder", CommandKind::Gated));
  rows.push_back(unavailable_command("rename_entry", CommandKind::Gated));
  rows.push_back(unavailable_command("move_to_trash", CommandKind::Gated));
  rows.push_back(unavailable_command("insert_image_from_file", CommandKind::Gated));
  rows.push_back(unavailable_command("insert_image_from_bytes", CommandKind::Gated));
  rows.push_back(command(
      "allow_image_file", CommandKind::Gated,
      [](const CommandContext& ctx, std::string path) { return allow_image_file_task(ctx.app(), path); },
      arg<std::string>("path")));
  rows.push_back(command(
      "reveal_in_file_manager", CommandKind::Gated,
      [](const CommandContext& ctx, std::string path) { return reveal_in_file_manager_task(ctx.app(), path); },
      arg<std::string>("path")));
  rows.push_back(command("list_system_fonts", CommandKind::Pool,
                         [](const CommandContext&) { return list_font_families(); }));
  return rows;
}

}  // namespace lq::shell
