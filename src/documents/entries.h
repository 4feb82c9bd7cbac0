#pragma once
// Entry names typed by the user and the operations behind the sidebar:
// create a folder or an empty Markdown file, rename, move to the trash, and
// the folder test.
#include <string>
#include <string_view>

#include "base/app_error.h"

namespace lq::documents {

// The one test of a file or folder name typed by the user (after trimming
// Unicode white space at both ends): not empty, not dots only, no "/" or
// "\", none of < > : | ? * and the double quote, no C0 or C1 control.
bool is_valid_entry_name(std::string_view name);

// The name with Unicode white space removed at both ends.
std::string trim_entry_name(std::string_view name);

// t + ".md" when t has no extension (no "." after its first character);
// otherwise t unchanged.
std::string with_markdown_extension(std::string_view t);

// dir must be an existing folder (links followed), else NotFound. The new
// entry is created there and never replaces anything (AlreadyExists).
Result<std::string> create_folder_task(const std::string& dir, std::string_view name);
Result<std::string> create_markdown_file_task(const std::string& dir, std::string_view name);

// Renames path within its folder. A file's new name gets ".md" when it has no
// extension. An existing entry under the new name is never replaced, even
// one that appears after the check; a new name that reaches the same entry
// (another spelling of it) renames it.
Result<std::string> rename_entry_task(const std::string& path, std::string_view new_name);

// Moves the file or folder to the user's trash (the link itself for a
// symbolic link). Never deletes: when the trash cannot take it, DeleteFailed
// and the item stays where it is.
Status move_to_trash_task(const std::string& path);

// True when path names an existing folder (links followed).
bool is_directory_path(const std::string& path);

}  // namespace lq::documents
