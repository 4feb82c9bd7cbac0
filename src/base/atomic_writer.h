#pragma once
// The one way the host writes a file's content: whole, durably, atomically.
//
// write_atomic writes the bytes into a new hidden file beside the target
// (".<name>.<nanoseconds>.tmp", created exclusively, never through a link),
// flushes it to the device, renames it over the target and flushes the
// folder. A reader of the target sees the old content or the new content,
// never a mixture; after any failure the target is as it was and no
// temporary file is left behind.
//
// - Missing parent folders are created.
// - A target that is a symbolic link: the file it points to is replaced and
//   the link stays.
// - The replaced file's permission bits carry over to the new file.
// - An existing file that we may not write (read-only, another user's) is
//   refused with PermissionDenied and left as it is.
// - A target without a parent (the empty path, "/") is InvalidPath, silently.
// - Every system failure goes through the write map (one log line).
// - A successful write removes the temporary files of this target that
//   earlier writes left when they were stopped before their rename (our own
//   name pattern, regular files of this user, written before this write).
//
// No lock is taken: callers that must not interleave two writes of one file
// hold their own lock. Safe to call from any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/app_error.h"

namespace lq {

// What the writer read through the new file's handle after the flush,
// before the rename.
struct WrittenFile {
  uint64_t modified_ms = 0;  // last-write time, milliseconds since 1970 (0 before)
  uint64_t size = 0;         // bytes written
};

Result<WrittenFile> write_atomic(const std::string& target, std::string_view bytes);

// How the folder is flushed after the rename (fsync unless replaced): tests
// replace it to see when and on which folder it runs; empty restores fsync.
using FolderSync = std::function<void(const std::string& folder)>;
void set_folder_sync(FolderSync sync);

// How the new file is flushed before the rename (fsync unless replaced):
// tests replace it to see that it runs, on which file and when, and what a
// failed flush does. It answers 0, or -1 with errno set, as fsync does; empty
// restores fsync.
using FileSync = std::function<int(int fd, const std::string& temp_path)>;
void set_file_sync(FileSync sync);

}  // namespace lq
