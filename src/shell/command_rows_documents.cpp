// Commands of documents and the file system. How to add a row: command_table.cpp.
#include "shell/command_table.h"

namespace lq::shell {

std::vector<CommandRow> documents_command_rows() {
  std::vector<CommandRow> rows;
  rows.push_back(unavailable_command("read_document", CommandKind::Gated));
  rows.push_back(unavailable_command("write_document", CommandKind::Gated));
  rows.push_back(unavailable_command("write_pdf_export", CommandKind::Gated));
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
  rows.push_back(unavailable_command("allow_image_file", CommandKind::Gated));
  rows.push_back(unavailable_command("reveal_in_file_manager", CommandKind::Gated));
  rows.push_back(unavailable_command("list_system_fonts", CommandKind::Pool));
  return rows;
}

}  // namespace lq::shell
