#include "shell/document_commands.h"

#include "documents/entries.h"
#include "documents/folder_listing.h"
#include "documents/folder_watcher.h"
#include "documents/read_document.h"
#include "documents/watcher.h"
#include "documents/write_document.h"

namespace lq::documents {

Result<Json> read_document_command(const CommandContext&, std::string path) {
  Result<LoadedDocument> doc = read_document_file(path);
  if (!doc) return doc.error();
  return loaded_document_json(std::move(*doc));
}

Result<Json> write_document_command(const CommandContext& ctx, std::string path, std::string content,
                                    Encoding encoding, std::optional<uint64_t> expected_modified_ms,
                                    std::optional<uint64_t> expected_size) {
  WatcherState& watches = ctx.state<WatcherState>();
  // Armed before the conflict test, whatever its outcome: the events of our
  // own write must not come back to the page as an outside change.
  suppress_change_events(watches, path);
  Result<SavedDocument> saved = write_document_file(path, content, expected_modified_ms, expected_size, encoding);
  if (!saved) return saved.error();
  record_saved_mtime(watches, path, saved->modified_ms);
  return saved_document_json(*saved);
}

Status watch_document_command(const CommandContext& ctx, std::string path) {
  if (!watch_document(ctx.app(), path)) return AppError::Unknown;
  return ok_status();
}

void unwatch_document_command(const CommandContext& ctx, std::string path) { release_document_watch(ctx.app(), path); }

Status watch_folder_command(const CommandContext& ctx, std::string path) {
  if (!watch_folder(ctx.app(), path)) return AppError::Unknown;
  return ok_status();
}

void unwatch_folder_command(const CommandContext& ctx, std::string path) { unwatch_folder_path(ctx.app(), path); }

bool is_directory_command(const CommandContext&, std::string path) { return is_directory_path(path); }

Result<Json> list_markdown_folder_command(const CommandContext&, std::string path) {
  Result<FolderListing> listing = list_markdown_folder(path);
  if (!listing) return listing.error();
  return folder_listing_json(*listing);
}

Result<std::string> create_markdown_file_command(const CommandContext&, std::string dir, std::string name) {
  return create_markdown_file_task(dir, name);
}

Result<std::string> create_folder_command(const CommandContext&, std::string dir, std::string name) {
  return create_folder_task(dir, name);
}

Result<std::string> rename_entry_command(const CommandContext& ctx, std::string path, std::string new_name) {
  // Before any test, so a watched document stays quiet while it is renamed
  // (and also when the rename is then refused).
  suppress_all_events(ctx.state<WatcherState>(), path);
  return rename_entry_task(path, new_name);
}

Status move_to_trash_command(const CommandContext&, std::string path) { return move_to_trash_task(path); }

}  // namespace lq::documents
