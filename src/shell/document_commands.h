#pragma once
// The command bodies of documents and the file system, as the command table
// calls them. Each is the typed work of one command plus what it needs from
// the application (the watch tables); see command_rows_documents.cpp for the
// argument keys and where each one runs.
#include <cstdint>
#include <optional>
#include <string>

#include "base/app_error.h"
#include "documents/encodings.h"
#include "shell/commands/command.h"

namespace lq::shell {

// An `Encoding` argument: an exact name, or a one-key object {name: null}.
template <>
struct commands::ArgDecoder<documents::Encoding> {
  static Decoded<documents::Encoding> decode(ArgValue& v) {
    auto r = decode_enum(v, {"utf-8", "utf-8-bom", "utf-16le", "utf-16be"});
    if (!r) return DecodeError{r.reason()};
    return static_cast<documents::Encoding>(r.value());
  }
};

using commands::CommandContext;
using documents::Encoding;

Result<Json> read_document_command(const CommandContext& ctx, std::string path);
Result<Json> write_document_command(const CommandContext& ctx, std::string path, std::string content,
                                    documents::Encoding encoding, std::optional<uint64_t> expected_modified_ms,
                                    std::optional<uint64_t> expected_size);
Status watch_document_command(const CommandContext& ctx, std::string path);
void unwatch_document_command(const CommandContext& ctx, std::string path);
Status watch_folder_command(const CommandContext& ctx, std::string path);
void unwatch_folder_command(const CommandContext& ctx, std::string path);
bool is_directory_command(const CommandContext& ctx, std::string path);
Result<Json> list_markdown_folder_command(const CommandContext& ctx, std::string path);
Result<std::string> create_markdown_file_command(const CommandContext& ctx, std::string dir, std::string name);
Result<std::string> create_folder_command(const CommandContext& ctx, std::string dir, std::string name);
Result<std::string> rename_entry_command(const CommandContext& ctx, std::string path, std::string new_name);
Status move_to_trash_command(const CommandContext& ctx, std::string path);

}  // namespace lq::shell
