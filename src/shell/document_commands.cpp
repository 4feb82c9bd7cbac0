/*
 * Bodies of the document and folder commands, each a thin step between the decoded arguments and
 * the documents functions. A failed Result passes its AppError on to the caller, while a failed
 * watch has only a bool to report. Writing and renaming also quiet the shared WatcherState before
 * they touch the disk, so the page is not told of its own changes.
 */
#include "shell/document_commands.h"

#include "documents/entries.h"
#include "documents/folder_listing.h"
#include "documents/folder_watcher.h"
#include "documents/read_document.h"
#include "documents/watcher.h"
#include "documents/write_document.h"

namespace lq::shell {

using namespace commands;

Result<Json> read_document_command(const CommandContext&, std::string path) {
  Result<documents::LoadedDocument> doc = documents::read_document_file(path);
  if (!doc) return doc.error();
  return documents::loaded_document_json(std::move(*doc));
}

// The two expected values are empty when the page leaves them out or sends null, and they go to
// write_document_file in that form. Note that encoding comes third here but last in that call.
Result<Json> write_document_command(const CommandContext& ctx, std::string path, std::string content,
                                    documents::Encoding encoding, std::optional<uint64_t> expected_modified_ms,
                                    std::optional<uint64_t> expected_size) {
  documents::WatcherState& watches = ctx.state<documents::WatcherState>();
  // Armed before the conflict test, whatever its outcome: the events of our
  // own write must not come back to the page as an outside change.
  documents::suppress_change_events(watches, path);
  Result<documents::SavedDocument> saved = documents::write_document_file(path, content, expected_modified_ms, expected_size, encoding);
  // Returning here leaves the suppression armed and records no modification time, since no save
  // succeeded.
  if (!saved) return saved.error();
  documents::record_saved_mtime(watches, path, saved->modified_ms);
  return documents::saved_document_json(*saved);
}

Status watch_document_command(const CommandContext& ctx, std::string path) {
  // watch_document reports only success or failure, so the page sees Unknown whatever the cause.
  if (!documents::watch_document(ctx.app(), path)) return AppError::Unknown;
  return ok_status();
}

// Returns void, so the page gets null once the call returns; only an exception turns into a
// rejection.
void unwatch_document_command(const CommandContext& ctx, std::string path) { documents::release_document_watch(ctx.app(), path); }

Status watch_folder_command(const CommandContext& ctx, std::string path) {
  if (!documents::watch_folder(ctx.app(), path)) return AppError::Unknown;
  return ok_status();
}

void unwatch_folder_command(const CommandContext& ctx, std::string path) { documents::unwatch_folder_path(ctx.app(), path); }

// A plain bool is wrapped as a success, so false reaches the page as an ordinary reply and not as
// an error.
bool is_directory_command(const CommandContext&, std::string path) { return documents::is_directory_path(path); }

Result<Json> list_markdown_folder_command(const CommandContext&, std::string path) {
  Result<documents::FolderListing> listing = documents::list_markdown_folder(path);
  if (!listing) return listing.error();
  return documents::folder_listing_json(*listing);
}

Result<std::string> create_markdown_file_command(const CommandContext&, std::string dir, std::string name) {
  return documents::create_markdown_file_task(dir, name);
}

Result<std::string> create_folder_command(const CommandContext&, std::string dir, std::string name) {
  return documents::create_folder_task(dir, name);
}

// Only the old path is quieted; new_name goes to rename_entry_task alone.
Result<std::string> rename_entry_command(const CommandContext& ctx, std::string path, std::string new_name) {
  // Before any test, so a watched document stays quiet while it is renamed
  // (and also when the rename is then refused).
  documents::suppress_all_events(ctx.state<documents::WatcherState>(), path);
  return documents::rename_entry_task(path, new_name);
}

Status move_to_trash_command(const CommandContext&, std::string path) { return documents::move_to_trash_task(path); }

}  // namespace lq::shell
