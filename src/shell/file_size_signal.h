#pragma once
// The process's file-size limit (ulimit -f) must not end the program in the
// middle of a save: with the signal it raises ignored, a write past the limit
// fails with EFBIG instead, and the writer reports it and cleans up like any
// other failed write.
namespace lq::shell {

// Called once at start, before any file is written.
void ignore_file_size_signal();

}  // namespace lq::shell
